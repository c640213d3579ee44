// The synthesizer's registers as the board module keeps them: the status after power-up and
// after a PLL reset, the sticky bits' write rule, the self-clearing reset bits, the address.
#include <gtest/gtest.h>

#include "sim/module/synthesizer_model.h"

namespace wendalux::sim {
namespace {

using Model = SynthesizerModel;
constexpr std::uint64_t kInit = Model::kInitCycles;
constexpr std::uint64_t kLock = Model::kLockCycles;

TEST(SynthesizerModel, StatusAfterPowerUp) {
    Model model;
    EXPECT_EQ(model.Status(0), Model::kSysInit | Model::kLolA | Model::kLolB);
    EXPECT_EQ(model.Status(kInit - 1), Model::kSysInit | Model::kLolA | Model::kLolB);
    EXPECT_EQ(model.Status(kInit), Model::kLolA | Model::kLolB);
    EXPECT_EQ(model.Status(kInit + kLock), 0u);
    EXPECT_EQ(model.Read(0, kInit + kLock), 0u);
}

TEST(SynthesizerModel, APllResetUnlocksUntilTheLock) {
    Model model;
    const std::uint64_t at = 800'000;
    model.Write(177, 0xAC, at);
    EXPECT_EQ(model.Status(at), Model::kLolA | Model::kLolB);
    EXPECT_EQ(model.Status(at + kLock), 0u);
    EXPECT_EQ(model.Read(177, at + kLock), 0x0Cu) << "the reset bits clear themselves";
    model.Write(177, Model::kPllAReset, at + 2 * kLock);
    EXPECT_EQ(model.Status(at + 2 * kLock), Model::kLolA) << "only PLL A reset";
}

TEST(SynthesizerModel, PllANeverLocksWithTheFault) {
    Model model(kInit, kLock, true);
    EXPECT_EQ(model.Status(10 * kInit), Model::kLolA);
}

// The set-up's sequence: the sticky bits read after the power-up, written back with bits 7-4
// cleared, read again; then a PLL reset sets LOL_A and LOL_B's sticky bits again, and a write
// while a status bit is still set leaves its sticky bit set.
TEST(SynthesizerModel, StickyBitsFollowTheChipsWriteRule) {
    Model model;
    const std::uint64_t now = 800'000;
    EXPECT_EQ(model.Read(1, now), 0xE0u);
    model.Write(1, 0xE0 & 0x0F, now);
    EXPECT_EQ(model.Read(1, now), 0x00u);
    model.Write(1, 0x05, now);
    EXPECT_EQ(model.Read(1, now), 0x05u) << "bits 3-0 as written";
    model.Write(1, 0xF0, now);
    EXPECT_EQ(model.Read(1, now) & 0xF0, 0x00u) << "a 1 sets no sticky bit";
    model.Write(177, 0xA0, now);
    model.Write(1, 0x00, now + 1);
    EXPECT_EQ(model.Read(1, now + 1) & 0xF0, 0x60u) << "LOL_A and LOL_B still set";
    model.Write(1, 0x00, now + kLock);
    EXPECT_EQ(model.Read(1, now + kLock) & 0xF0, 0x00u);
}

TEST(SynthesizerModel, RegistersKeepWhatIsWrittenUntilPowerUp) {
    Model model;
    EXPECT_EQ(model.Read(16, 0), 0x80u) << "drivers powered down at power-up";
    EXPECT_EQ(model.Read(183, 0), 0xD2u);
    model.Write(16, 0x4F, 1);
    model.Write(3, 0xFE, 2);
    model.Write(0, 0xFF, 3);
    EXPECT_EQ(model.Read(16, 4), 0x4Fu);
    EXPECT_EQ(model.Read(3, 4), 0xFEu);
    EXPECT_EQ(model.Read(0, kInit + kLock), 0u) << "register 0 is read only";
    model.PowerUp(5'000'000);
    EXPECT_EQ(model.Read(16, 5'000'000), 0x80u);
    EXPECT_EQ(model.Read(3, 5'000'000), 0x00u);
    EXPECT_EQ(model.Status(5'000'000) & Model::kSysInit, Model::kSysInit);
}

TEST(SynthesizerModel, AnswersOnlyAtItsAddress) {
    EXPECT_TRUE(Model::IsItsAddress(0xC0));
    EXPECT_TRUE(Model::IsItsAddress(0xC1));
    for (unsigned byte : {0x00u, 0xC2u, 0xC3u, 0x60u, 0xFFu}) {
        EXPECT_FALSE(Model::IsItsAddress(byte)) << byte;
    }
}

}  // namespace
}  // namespace wendalux::sim
