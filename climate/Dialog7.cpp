/*
 * Turns clicks on the key rows into frames sent through the central functions. The constructor
 * ties each row's three buttons to handlers that take a row number, which becomes a key code just
 * before sending. Box text is read at the moment of a write, so what is on screen then is what
 * goes out. Both whole-table actions build a KeyTable and share one send call.
 */
#include "climate/Dialog7.h"

#include <string>
#include <vector>

#include "climate/CentralFrames.h"
#include "platform/ui/Ui.h"
#include "resources/ResourceIds.h"

namespace {

constexpr std::string_view kWarningCaption = "警告！";

// The member pointer picks the button column to gather. Entry r belongs to kKeyRows[r], the same
// index the row handlers use.
template <int Dialog7::KeyRow::*Button>
constexpr std::array<int, Dialog7::kKeyRowCount> ButtonsOf() {
    std::array<int, Dialog7::kKeyRowCount> ids{};
    for (size_t r = 0; r < ids.size(); ++r) ids[r] = Dialog7::kKeyRows[r].*Button;
    return ids;
}
constexpr auto kLearnButtons = ButtonsOf<&Dialog7::KeyRow::learn>();
constexpr auto kWriteButtons = ButtonsOf<&Dialog7::KeyRow::write>();
constexpr auto kEraseButtons = ButtonsOf<&Dialog7::KeyRow::erase>();

// Expects a row from 0 to 10; by the header's numbering, row 10 is key 0xFB.
int KeyOfRow(int row) { return central::kFirstKey + row; }

// Any result other than OK counts as a refusal.
bool Confirmed(std::string_view question) {
    return ui::MessageBox(question, kWarningCaption, ui::MB_OKCANCEL) == ui::IDOK;
}

}  // namespace

const ui::Dialog::Entry<Dialog7> Dialog7::kMessageMap[] = {
    {ui::Notify::Clicked, kWriteAllButton, &Dialog7::OnWriteAll},
    {ui::Notify::Clicked, kEraseAllButton, &Dialog7::OnEraseAll},
};

Dialog7::Dialog7() : ui::Dialog(resources::kIrMultiCodeDialog) {
    UseMessageMap<Dialog7>(kMessageMap);
    MapRun<Dialog7>(ui::Notify::Clicked, kLearnButtons, &Dialog7::OnLearnKey);
    MapRun<Dialog7>(ui::Notify::Clicked, kWriteButtons, &Dialog7::OnWriteKey);
    MapRun<Dialog7>(ui::Notify::Clicked, kEraseButtons, &Dialog7::OnEraseKey);
}

bool Dialog7::OnInitDialog() {
    SetIcon(resources::kMainIcon);
    for (const KeyRow& row : kKeyRows) {
        for (int id : row.boxes) Item(id).SetLimitText(kBoxLimit);
    }
    return true;
}

bool Dialog7::PreTranslateKey(int key) { return key == ui::kKeyEnter; }

void Dialog7::OnLearnKey(int row) { central::SendKeyLearn(KeyOfRow(row)); }

void Dialog7::OnWriteKey(int row) {
    std::vector<std::string> texts;
    // Left to right, so the order of the texts is the order of the boxes.
    for (int id : kKeyRows[static_cast<size_t>(row)].boxes) texts.push_back(Item(id).Text());
    central::SendKeyWrite(KeyOfRow(row), central::CodesOfBoxes(texts));
}

void Dialog7::OnEraseKey(int row) {
    if (!Confirmed("是否删除数据？")) return;
    central::SendKeyErase(KeyOfRow(row));
}

void Dialog7::OnWriteAll() {
    if (!Confirmed("是否全部写入？")) return;
    // Every box gives its byte, an empty one 0.
    central::KeyTable codes{};
    // Runs on across rows without restarting: row 2, box 1 lands at 2 * 4 + 1 = 9, and the last of
    // the 44 boxes at 43.
    size_t i = 0;
    for (const KeyRow& row : kKeyRows) {
        for (int id : row.boxes) codes[i++] = central::CodeByteOfBox(Item(id).Text());
    }
    central::SendKeyTable(codes);
}

void Dialog7::OnEraseAll() {
    if (!Confirmed("是否全部删除？")) return;
    // Needs no initializer, since fill sets every entry before the send. The boxes are neither
    // read nor changed here.
    central::KeyTable codes;
    codes.fill(central::kNoCodeByte);
    central::SendKeyTable(codes);
}
