/*
 * Checks the state the shared frame buffers have before any sender has run: each listed buffer
 * holds zeros and no request is pending. Senders may leave bytes unset, so a nonzero start would
 * go out on the wire. The check holds only while nothing earlier in the process has filled a
 * buffer.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "link/Protocol.h"

TEST(FrameBuffers, AllStartAsZerosAndNothingIsPending) {
    // Generic because the buffers differ in length.
    auto zero = [](auto& buffer) {
        return std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0; });
    };
    EXPECT_TRUE(zero(g_RequestFrame));
    EXPECT_TRUE(zero(g_CommandFrame10));
    EXPECT_TRUE(zero(g_SystemParamFrame));
    EXPECT_TRUE(zero(g_CommandFrame20));
    EXPECT_TRUE(zero(g_CodeTableFrame));
    EXPECT_TRUE(zero(g_ChannelEnableFrame));
    EXPECT_TRUE(zero(g_SceneEffectFrame));
    EXPECT_TRUE(zero(g_LightStepFrame));
    EXPECT_TRUE(zero(g_DataFrame64));
    EXPECT_TRUE(zero(g_DimmingLimitFrame));
    EXPECT_TRUE(zero(g_StepEchoFrame));
    EXPECT_TRUE(zero(g_SceneCopyFrame));
    EXPECT_TRUE(zero(g_IrCodeBlockFrame));
    EXPECT_TRUE(zero(g_LegacyConfigRecord));
    EXPECT_TRUE(zero(g_ProgramFrame));
    EXPECT_TRUE(zero(g_UpperLimitFrame));
    EXPECT_TRUE(zero(g_RdmFrame));
    EXPECT_TRUE(zero(g_AirconFrame));
    EXPECT_TRUE(zero(g_SceneRecallFrame));
    EXPECT_TRUE(zero(g_CentralTestFrame));
    EXPECT_TRUE(zero(g_BlockRecord));
    EXPECT_EQ(g_PendingRequest.load(), PENDING_NONE);
}
