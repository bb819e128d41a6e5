// This program links the window backends but not the film codec, which only
// the programs that play or write films link: a film opens as null and none
// is written, each with a line that says why, and the video calls take the
// null film as they take one that could not be opened.
#include <unistd.h>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/smack.h"
#include "platform/win32.h"
#include "support/testutil.h"

TEST(FilmsNotLinked, AFilmOpensAsNullAndNoneIsWritten) {
    TempDir dir;
    EXPECT_FALSE(SmackAvailable());
    PlatDebugClear();
    EXPECT_EQ(SmackOpen("x:\\data\\animation\\intro.smk", SMACKTRACKS, -1), nullptr);
    const uint8_t palette[768] = {}, pixels[4] = {};
    EXPECT_FALSE(SmackWriteFilm("film.smk", 2, 2, 1, 100, palette, pixels));
    EXPECT_NE(::access("film.smk", F_OK), 0);
    const std::string said = PlatDebugCapture();
    EXPECT_NE(said.find("SmackOpen: x:\\data\\animation\\intro.smk: this program plays no films\n"), std::string::npos)
        << said;
    EXPECT_NE(said.find("SmackWriteFilm: film.smk: this program writes no films\n"), std::string::npos) << said;

    uint8_t buffer[4] = {};
    SmackToBuffer(nullptr, 0, 0, 2, 2, buffer, 0);
    EXPECT_EQ(SmackDoFrame(nullptr), 1u);  // the film ends at once
    EXPECT_EQ(SmackToBufferRect(nullptr, 16), 0u);
    EXPECT_EQ(SmackWait(nullptr), 0u);
    SmackClose(nullptr);
}
