#include "settings/CPreviewDialog.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/CVelmoraApp.h"
#include "platform/ui/Ui.h"
#include "resources/ResourceIds.h"

namespace {

constexpr std::string_view kQuery = "SELECT * FROM terpa";

// A field as its column shows it: an integer in decimal, a text as it is, an
// empty field as nothing; nothing for a field of another type or missing.
std::optional<std::string> Cell(const db::Record& record, const CPreviewDialog::Column& column) {
    const db::Value* value = record.Field(column.field);
    if (value == nullptr) return std::nullopt;
    if (std::holds_alternative<std::monostate>(*value)) return std::string();
    if (column.type == CPreviewDialog::FieldType::Integer) {
        if (const auto* number = std::get_if<long long>(value)) return std::to_string(*number);
        return std::nullopt;
    }
    if (const auto* text = std::get_if<std::string>(value)) return *text;
    return std::nullopt;
}

}  // namespace

CPreviewDialog::CPreviewDialog() : ui::Dialog(resources::kPreviewDialog) {
    static constexpr Entry<CPreviewDialog> kMessageMap[] = {
        {ui::Notify::Clicked, kReadButton, &CPreviewDialog::OnReadDatabase},
    };
    UseMessageMap<CPreviewDialog>(kMessageMap);
}

bool CPreviewDialog::OnInitDialog() {
    ui::Control list = Item(kRecordList);
    list.SetGridLines(true);
    for (size_t i = 0; i < kColumns.size(); ++i)
        list.InsertColumn(static_cast<int>(i), kColumns[i].heading, kColumns[i].widthPx, ui::ColumnAlign::Center);
    return true;
}

void CPreviewDialog::OnReadDatabase() {
    if (!g_App.OpenDatabase()) {
        ui::MessageBox(kOpenFailed, kFailureCaption);
        return;
    }
    const auto records = g_App.m_pConnection->Query(kQuery);
    ui::Control list = Item(kRecordList);
    list.DeleteAllItems();
    if (!records) {
        ui::MessageBox(kReadFailed, kFailureCaption);
        return;
    }
    // Every field is checked before a row is shown, so a bad record leaves
    // the list empty rather than half filled.
    std::vector<std::array<std::string, kColumns.size()>> rows;
    for (const db::Record& record : *records) {
        auto& row = rows.emplace_back();
        for (size_t col = 0; col < kColumns.size(); ++col) {
            auto cell = Cell(record, kColumns[col]);
            if (!cell) {
                ui::MessageBox(kReadFailed, kFailureCaption);
                return;
            }
            row[col] = std::move(*cell);
        }
    }
    for (const auto& row : rows) {
        const int at = list.InsertItem(-1, row[0]);
        for (size_t col = 1; col < row.size(); ++col) list.SetItemText(at, static_cast<int>(col), row[col]);
    }
}
