// The library replies as the dispatcher routes them, on virtual time with a
// fake line: which reply becomes the step record and with what note, the
// reads they send, and the step shown again after the controller changed it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "libraries/LibraryFrames.h"
#include "libraries/LibraryState.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"
#include "platform/time/Clock.h"
#include "replies/ReplyDispatcher.h"
#include "scenes/SceneRecords.h"
#include "tests/libraries/LibraryLine.h"
#include "tests/support/Frames.h"

namespace {

using libraries::Editor;
using libraries::Library;
using librarytest::Bytes;
using librarytest::Record;
using librarytest::Short;
using librarytest::StepReply;
using records::Held;

class LibraryRepliesTest : public librarytest::LibraryLine {
protected:
    void SetUp() override {
        LibraryLine::SetUp();
        platform::SetClock(&clock);
        g_VoiceLibraryJustOpened = 0;
        g_CopyRequester = 0;
        g_PendingRequest = PENDING_NONE;
    }
    void TearDown() override {
        libraries::SetOpenEditor(std::nullopt);
        platform::SetClock(nullptr);
        LibraryLine::TearDown();
    }

    // A reply routed with what followed it in the receive buffer.
    static void Route(const Bytes& reply) {
        Bytes burst = reply;
        burst.resize(reply.size() + 64, 0x77);
        std::copy(burst.begin(), burst.end(), g_RxBuffer.begin());
        replies::RouteBurst(std::span<const uint8_t>(g_RxBuffer).first(reply.size()));
    }

    platform::VirtualClock clock{1};
};

TEST_F(LibraryRepliesTest, StepRepliesBecomeTheRecordOfTheirLibraryAndMode) {
    struct Row {
        uint8_t command;
        Held kind;
    };
    const Row rows[] = {
        {0x21, Held::SceneLibraryStep}, {0x22, Held::SceneLibraryStep}, {0x27, Held::VoiceLibraryStep},
        {0x25, Held::VoiceLibraryStep}, {0x9E, Held::LearnedStep},      {0x9F, Held::LearnedStep},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int{row.command});
        const Bytes reply = StepReply(row.command, 6, 9, 4);
        Route(reply);
        EXPECT_EQ(Record(), reply);
        const records::HeldRecord held = records::HeldIn(records::Buffer::LightStep);
        EXPECT_EQ(held.kind, row.kind);
        EXPECT_EQ(held.key, 6);
    }
    EXPECT_EQ(g_CurrentFixture, 4);
    EXPECT_EQ(g_LibraryStep, 9);
    // No step here is step 1 of page 1: no step counts are asked for; the
    // voice-side selection asks for its channel enables, of the page it
    // names, after its pause.
    EXPECT_EQ(SentUpToMarker(), std::vector<std::string>{"FA 0A 71 B3 06 04 FF 00 00 31"});
    EXPECT_EQ(clock.Sleeps(), std::vector<uint32_t>{200});
}

TEST_F(LibraryRepliesTest, TheOpeningStepAsksForTheNumberOfStepsOfItsOwnMode) {
    // After a library backup the last 8-byte request named mode 4.
    {
        const auto lock = LockFrames();
        g_RequestFrame = {0xFA, 0x08, 0x41, librarytest::kModel, 0x04, 0x10, 0x20, 0x00};
    }
    g_VoiceLibraryJustOpened = 1;
    Route(StepReply(0x22, 3, 1, 1));
    Route(StepReply(0x25, 2, 1, 1));
    EXPECT_EQ(SentUpToMarker(), (std::vector<std::string>{"FA 08 23 B3 03 10 20 0B", "FA 08 28 B3 02 10 20 0F"}));
    EXPECT_TRUE(clock.Sleeps().empty()) << "no channel enables while the voice editor opens";

    // Its number of steps ends the opening: the channel enables of the
    // record's mode and page, after 200 ms; every later selection asks too.
    Route(Short(0x08, 0x28, {0x02, 0x10, 0xC0}));
    EXPECT_EQ(g_VoiceLibraryJustOpened, 0);
    Route(StepReply(0x25, 2, 3, 5));
    EXPECT_EQ(SentUpToMarker(),
              (std::vector<std::string>{"FA 0A 71 B3 02 01 FF 00 00 2A", "FA 0A 71 B3 02 05 FF 00 00 2E"}));
    EXPECT_EQ(clock.Sleeps(), (std::vector<uint32_t>{200, 200}));
}

TEST_F(LibraryRepliesTest, TenByteRepliesNeverReplaceTheRecordAndTheOpenEditorShowsItsStepAgain) {
    const Editor editor{Library::Scene, 4, records::NextArrival()};
    libraries::SetOpenEditor(editor);
    const Bytes step = StepReply(0x22, 4, 1, 1);
    Route(step);
    SentUpToMarker();
    const records::HeldRecord held = records::HeldIn(records::Buffer::LightStep);

    libraries::SendFillAll(editor, true);
    Route(Short(0x0A, 0x2C, {0x04, 0x01, 0x01, 0x02, 0xFF}));
    libraries::SendLearnBatch(editor);
    Route(Short(0x0A, 0x9D, {0x04, 0x3F, 0x00, 0x04}));
    EXPECT_EQ(driver.Boxes().size(), 0u) << "63 steps learned ends nothing";
    Route(Short(0x0A, 0x9D, {0x04, 0x40, 0x00, 0x04}));
    EXPECT_EQ(Record(), step);
    EXPECT_EQ(records::HeldIn(records::Buffer::LightStep), held);
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0].request.text, "批量学习已完成 !");
    EXPECT_EQ(driver.Boxes()[0].request.caption, "提示");
    // A write after them still carries the step's own channels and duration.
    const auto channel = libraries::ChannelPatch(1, 9);
    libraries::SendStepWrite(editor, {&*channel, 1});
    EXPECT_EQ(Record()[10], 9);
    const auto sent = SentUpToMarker();
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0], "FA 0A 2C B3 04 01 01 02 FF EA");
    EXPECT_EQ(sent[1], "FA 0A 22 B3 04 01 01 02 FF E0");
    EXPECT_EQ(sent[2], "FA 0A 9E B3 04 01 01 04 FF 5E");
    EXPECT_EQ(sent[3], "FA 0A 22 B3 04 01 01 04 FF E2");
    EXPECT_EQ(sent[4].substr(0, 44), "FA 40 21 B3 04 01 01 00 01 F4 09 02 03 04 05");

    // Closed, the editor is shown nothing again and nothing is sent.
    libraries::SetOpenEditor(std::nullopt);
    Route(Short(0x0A, 0x2C, {0x04, 0x01, 0x01, 0x02, 0xFF}));
    Route(Short(0x0A, 0x9D, {0x04, 0x40, 0x00, 0x04}));
    EXPECT_TRUE(SentUpToMarker().empty());
}

// The end of a batch learning: whichever library editor is open reads the
// step it shows again, in its own command set, so that its next edit does
// not write the channels the console just taught back to what it held.
TEST_F(LibraryRepliesTest, TheEndOfABatchSelectsTheStepOfWhicheverEditorIsOpenAgain) {
    struct Row {
        const char* what;
        Library library;
        uint8_t mode;
        uint8_t stepReply;
        Bytes reselect;  // before its sum
    };
    const Row rows[] = {
        {"scene library", Library::Scene, 4, 0x21, {0xFA, 0x0A, 0x22, 0xB3, 0x04, 0x05, 0x02, 0x00, 0x00, 0x00}},
        {"voice library", Library::Voice, 3, 0x27, {0xFA, 0x0A, 0x25, 0xB3, 0x03, 0x05, 0x02, 0x00, 0x00, 0x00}},
        {"older scene library", Library::OldScene, 2, 0xF1, {0xFA, 0x08, 0xF2, 0xB3, 0x02, 0x05, 0x02, 0x00}},
        {"older voice library", Library::OldVoice, 7, 0xF7, {0xFA, 0x08, 0xF5, 0xB3, 0x07, 0x05, 0x02, 0x00}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Editor editor{row.library, row.mode, records::NextArrival()};
        libraries::SetOpenEditor(editor);
        Route(StepReply(row.stepReply, row.mode, 5, 2));
        SentUpToMarker();
        Route(Short(0x0A, 0x9D, {row.mode, 0x3F, 0x00, 0x04}));
        EXPECT_TRUE(SentUpToMarker().empty()) << "63 steps learned ends nothing";
        Route(Short(0x0A, 0x9D, {row.mode, 0x40, 0x00, 0x04}));
        EXPECT_EQ(SentUpToMarker(), std::vector<std::string>{fake::Hex(fake::Sealed(row.reselect))});
    }
}

TEST_F(LibraryRepliesTest, OnlyTheEndOfACopyIsReported) {
    Route(Short(0x08, 0x2B, {0x63, 0x00, 0x00}));
    EXPECT_TRUE(driver.Boxes().empty());
    Route(Short(0x08, 0x2B, {0x64, 0x00, 0x00}));
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0].request.text, "复制完成!");
    EXPECT_EQ(driver.Boxes()[0].request.caption, "提示");
}

TEST_F(LibraryRepliesTest, LearningRepliesEndThePendingRequest) {
    for (uint8_t command : {0x9E, 0x9F}) {
        g_PendingRequest = PENDING_OTHER;
        Route(StepReply(command, 4, 7, 2));
        EXPECT_EQ(g_PendingRequest, PENDING_NONE) << int{command};
    }
}

}  // namespace

namespace {

// The older voice editor's records: its steps, kept for its edits; step 1
// of page 1 of a select asks for the number of steps with the bytes the
// select left; a record whose sum fails is told and kept out.
TEST_F(LibraryRepliesTest, OlderVoiceRecordsBecomeItsStepsAndItsOpeningAsksForTheSteps) {
    {
        const auto lock = LockFrames();
        g_RequestFrame = {0xFA, 0x08, 0xF5, 0xB3, 0x07, 0x01, 0x01, 0xB3};
    }
    Route(StepReply(0xF5, 7, 1, 1));
    EXPECT_EQ(SentUpToMarker(), std::vector<std::string>{"FA 08 F8 B3 07 01 01 B6"});
    EXPECT_EQ(records::HeldIn(records::Buffer::LightStep).kind, Held::OldVoiceLibraryStep);
    EXPECT_EQ(records::HeldIn(records::Buffer::LightStep).key, 7);
    EXPECT_EQ(Record(), StepReply(0xF5, 7, 1, 1));

    Route(StepReply(0xF7, 7, 1, 1));
    EXPECT_TRUE(SentUpToMarker().empty()) << "a step written back asks nothing";

    driver.ClearBoxes();
    Bytes bad = StepReply(0xF5, 8, 1, 1);
    bad[63] ^= 1;
    Route(bad);
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0].request.text, "数据未接收完全，请重新发送！");
    EXPECT_TRUE(SentUpToMarker().empty());
    EXPECT_EQ(Record(), StepReply(0xF7, 7, 1, 1));
}

// The older voice copy: the controller's record of the copied step goes
// back as 0x92 addressed to the step held, and the next reply ends the
// sequence.
TEST_F(LibraryRepliesTest, TheOlderVoiceCopyWritesTheCopiedStepBackToTheStepHeld) {
    Route(StepReply(0xF5, 7, 3, 1));
    SentUpToMarker();
    g_LearnState = 3;
    Route(StepReply(0x93, 7, 2, 1));
    Bytes echo = StepReply(0x93, 7, 2, 1);
    echo[0] = 0xFA;
    echo[2] = 0x92;
    echo[5] = 3;
    EXPECT_EQ(SentUpToMarker(), std::vector<std::string>{fake::Hex(fake::Sealed(echo))});
    EXPECT_EQ(g_LearnState, 4);
    EXPECT_EQ(clock.Sleeps().back(), 10u);
    Route(StepReply(0x92, 7, 3, 1));
    EXPECT_EQ(g_LearnState, 0);
    EXPECT_EQ(Record(), StepReply(0xF5, 7, 3, 1)) << "the copy's records are not the editor's steps";
    g_LearnState = 0;
}

}  // namespace
