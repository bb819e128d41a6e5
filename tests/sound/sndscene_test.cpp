/*
 * Writes small sound scenes, name tables and archives into a fresh data directory and loads them
 * back through the scene table. A table row names a scene file, its context and one linked
 * context; a scene's id is its row's position counted from one, and its sounds are numbered from
 * one too. The table has to be loaded before any scene, and it stays in global state until
 * SndScnFreeTable, so tests that change files on disk free it first. Damaged files are expected to
 * end in a fatal report, whose text CatchFatal returns, and to leave no sound objects behind.
 */
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#define LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Kept in a nested condition, because a preprocessor without __has_feature could not parse the
// call even behind a defined() on the same line.
#define LEAK_CHECKED 1
#endif
#endif
#ifdef LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sndtest.h"
#include "sound/sndanim.h"
#include "sound/sndname.h"
#include "sound/sndobj.h"
#include "sound/sndscene.h"

using sndtest::CatchFatal;
using sndtest::TestWave;

namespace {
// Returns the row by value, so lists can be written in place.
SndListName Entry(const char* file, const char* context, const char* linked) {
    SndListName e;
    SndNameSet(&e, file, context, linked);
    return e;
}

// Scenes: 1 "menu" (pack, 2 sounds), 2 "fx" (loose, 1 sound, linked to
// "menu"), 3 "ping"/4 "pong" (contexts linking each other), 5 "third"
// (linked from "pong" only), 6 "empty" (no sounds).
void WriteScenes(const sndtest::SoundData& d) {
    ASSERT_TRUE(PkPackWrite(d.file("menu.dat").c_str(), {{"click.wav", TestWave(10)}, {"page.wav", TestWave(30)}}));
    ASSERT_TRUE(SndWavWriteFile(d.file("kick.wav").c_str(), TestWave(2205)));
    // "page" is written with an instance count of 0, which the round trip expects to come back as
    // 1.
    SndScnWrite("menu", "menu", "data\\sounds", {SndInfoMake("click", 3, 0, 2), SndInfoMake("page", 3, 0, 0)});
    SndScnWrite("fx", "", "data\\sounds", {SndInfoMake("kick", 0, 0, 3)});
    SndScnWrite("ping", "", "data\\sounds", {SndInfoMake("kick", 0, 0, 1)});
    SndScnWrite("pong", "", "data\\sounds", {SndInfoMake("kick", 0, 0, 1)});
    SndScnWrite("third", "", "data\\sounds", {SndInfoMake("kick", 0, 0, 1)});
    SndScnWrite("empty", "", "data\\sounds", {});
    // The order here fixes the scene ids the tests use: the first row is scene 1, the sixth scene
    // 6.
    std::vector<SndListName> names = {Entry("menu", "menu", ""), Entry("fx", "common", "menu"),
                                      Entry("ping", "a", "b"),   Entry("pong", "b", "a"),
                                      Entry("third", "c", ""),   Entry("empty", "none", "")};
    // Replaces the fourth row, so the links run from "a" to "b" to "c" without turning back. The
    // context test needs "c" two links away from "a".
    names[3] = Entry("pong", "b", "c");
    SndScnWriteTable(static_cast<uint32_t>(names.size()), names.data());
}
}  // namespace

TEST(SoundScenes, TableAndScenesRoundTrip) {
    sndtest::SoundData d;
    WriteScenes(d);
    ASSERT_EQ(SndScnLoadTable(), 1);
    EXPECT_EQ(SndScnTableCount(), 6u);
    // Find answers the one-based id, which leaves 0 free to mean that no row has the name.
    EXPECT_EQ(SndScnFind("fx"), 2u);
    EXPECT_EQ(SndScnFind("nothing"), 0u);
    EXPECT_STREQ(SndScnGetEntry(2)->listName.linked, "menu");
    EXPECT_EQ(SndScnGetEntry(0), nullptr);
    EXPECT_EQ(SndScnGetEntry(7), nullptr);
    // The copy must have room for each row of the table, six here; index 3 is scene 4.
    std::vector<SndListName> copy(6);
    SndScnCopyNames(copy.data());
    EXPECT_STREQ(copy[3].fileName, "pong");

    ASSERT_EQ(SndScnLoad(1), 1);
    EXPECT_EQ(SndScnCount(1), 2u);
    EXPECT_STREQ(SndScnGetEntry(1)->packName, "menu");
    EXPECT_STREQ(SndScnGetEntry(1)->directory, "data\\sounds");
    SndObject* page = SndScnGetSound(1, 2);
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->info.name, "page");
    EXPECT_EQ(page->info.maxInstances, 1);  // 0 in the file counts as 1
    // 30 samples of two bytes each.
    EXPECT_EQ(page->dataSize, 60u);

    ASSERT_EQ(SndScnLoad(2), 1);
    SndFormat f;
    float seconds;
    ASSERT_EQ(SndObjGetFormat(SndScnGetSound(2, 1), &f, &seconds), 1);
    EXPECT_EQ(f.nSamplesPerSec, 22050u);
    // 2205 samples at 22050 a second.
    EXPECT_FLOAT_EQ(seconds, 0.1f);

    EXPECT_EQ(SndScnLoad(0), 0);
    EXPECT_EQ(SndScnLoad(7), 0);
    SndScnUnload(1);
    EXPECT_EQ(SndScnCount(1), 0u);
    // A second table load keeps the table it has.
    EXPECT_EQ(SndScnLoadTable(), 1);
    // Scene 2 is still loaded, so the second call did not replace the rows.
    EXPECT_EQ(SndScnCount(2), 1u);
    SndScnFreeTable();
    EXPECT_EQ(SndScnTableCount(), 0u);
    // Without a table each id is out of range, and the answer is a plain 0, not a fatal report.
    EXPECT_EQ(SndScnLoad(1), 0);
}

TEST(SoundScenes, GetSoundAnswersNullForWhatIsNotThere) {
    sndtest::SoundData d;
    WriteScenes(d);
    EXPECT_EQ(SndScnGetSound(1, 1), nullptr);  // no table yet
    SndScnLoadTable();
    SndScnLoad(1);
    EXPECT_EQ(SndScnGetSound(0, 1), nullptr);
    EXPECT_EQ(SndScnGetSound(1, 0), nullptr);
    EXPECT_EQ(SndScnGetSound(99, 1), nullptr);
    EXPECT_NE(SndScnGetSound(1, 2), nullptr);
    // Emptied so that the searches below can only match text written by the lookups that follow.
    PlatDebugClear();
    EXPECT_EQ(SndScnGetSound(1, 3), nullptr);  // past the count
    EXPECT_NE(PlatDebugCapture().find("scene 1 (menu) has no sound 3"), std::string::npos);
    // The id is valid but nothing is loaded, so the message is the same one with a count of 0.
    EXPECT_EQ(SndScnGetSound(2, 1), nullptr);  // scene not loaded
    EXPECT_NE(PlatDebugCapture().find("scene 2 (fx) has no sound 1 (0 loaded)"), std::string::npos);
}

TEST(SoundScenes, LoadingALoadedSceneDoesNotReopenItsFile) {
    sndtest::SoundData d;
    WriteScenes(d);
    SndScnLoadTable();
    ASSERT_EQ(SndScnLoad(2), 1);
    SndObject* before = SndScnGetSound(2, 1);
    // With the file gone, a second load can only succeed if it does not open it; the unchanged
    // pointer shows that the sounds were not rebuilt either.
    std::remove(d.file("fx.ssl").c_str());
    EXPECT_EQ(SndScnLoad(2), 1);
    EXPECT_EQ(SndScnGetSound(2, 1), before);
    SndScnUnload(2);
    // After the unload the scene has to be read again, and now the missing file is reported.
    EXPECT_NE(CatchFatal([] { SndScnLoad(2); }).find("File Error!"), std::string::npos);
}

TEST(SoundScenes, ContextsFollowTheirLinkOneLevel) {
    sndtest::SoundData d;
    WriteScenes(d);
    SndScnLoadTable();
    // Row 2 has the context "common" and links "menu", which is the context of row 1, so one call
    // loads both.
    EXPECT_EQ(SndScnLoadByContext("common"), 1);  // fx, and menu through the link
    EXPECT_EQ(SndScnCount(1), 2u);
    EXPECT_EQ(SndScnCount(2), 1u);
    SndScnUnloadByContext("common");
    EXPECT_EQ(SndScnCount(1), 0u);
    EXPECT_EQ(SndScnCount(2), 0u);

    // "a" links "b", "b" links "c": loading "a" loads ping and pong once
    // each and does not reach "c".
    EXPECT_EQ(SndScnLoadByContext("a"), 1);
    EXPECT_EQ(SndScnCount(3), 1u);
    EXPECT_EQ(SndScnCount(4), 1u);
    EXPECT_EQ(SndScnCount(5), 0u);
    // Unloading follows the link as loading does, and a linked scene that was never loaded does no
    // harm. Ping belongs to "a" and stays.
    SndScnUnloadByContext("b");  // pong, then "c" (third, not loaded)
    EXPECT_EQ(SndScnCount(4), 0u);
    EXPECT_EQ(SndScnCount(3), 1u);

    // An empty context counts as success, while a name that no row carries answers 0.
    EXPECT_EQ(SndScnLoadByContext(""), 1);
    EXPECT_EQ(SndScnLoadByContext("unknown"), 0);
    // A scene with no sounds loads empty and counts as not loaded.
    EXPECT_EQ(SndScnLoadByContext("none"), 1);
    EXPECT_EQ(SndScnCount(6), 0u);
    EXPECT_EQ(SndScnGetEntry(6)->table, nullptr);
    SndScnUnloadAll();
    EXPECT_EQ(SndScnCount(3), 0u);
}

TEST(SoundNameLists, HeadsCountsAndNameFields) {
    sndtest::SoundData d;
    std::string path = d.file("l.slt");
    // Eight and thirty characters are the longest that fit: the fields hold 9 and 31 bytes with
    // the terminator.
    SndListWrite(path.c_str(), {Entry("abcdefgh", std::string(30, 'c').c_str(), "x")});
    uint32_t count = 0;
    FILE* f = SndNameOpenList(path.c_str(), &count, 'r');
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(count, 1u);
    SndListName e, other;
    ASSERT_EQ(SndNameRead(f, &e), 1);
    EXPECT_STREQ(e.fileName, "abcdefgh");
    EXPECT_EQ(std::strlen(e.context), 30u);
    // The file holds one row, so the second read meets its end and answers 0.
    EXPECT_EQ(SndNameRead(f, &e), 0);
    SndNameCloseList(f);
    SndNameCopy(&other, &e);
    EXPECT_EQ(SndNameEqual(&other, &e), 1);
    // Modes other than 'r' and 'w' give no file, even though the path exists.
    EXPECT_EQ(SndNameOpenList(path.c_str(), &count, 'x'), nullptr);

    // Fields filled to the last byte by some other writer are terminated.
    std::string bytes = ReadFile(path);
    // The row starts at 13, after a 9-byte head and a 4-byte count, and takes 9 + 31 + 31 = 71
    // bytes. All its terminators are overwritten, so the lengths of 8 and 30 below come from the
    // reader cutting each field.
    std::memset(&bytes[13], 'Z', 71);
    WriteFile(path, bytes);
    f = SndNameOpenList(path.c_str(), &count, 'r');
    ASSERT_EQ(SndNameRead(f, &e), 1);
    EXPECT_EQ(std::strlen(e.fileName), 8u);
    EXPECT_EQ(std::strlen(e.linked), 30u);
    SndNameCloseList(f);

    // A wrong head is refused.
    for (const char* head : {"SNDLIST2", "SNDLIST1X", "sndlist1"}) {
        WriteFile(path, std::string(head) + std::string(20, '\0'));
        EXPECT_EQ(SndNameOpenList(path.c_str(), &count, 'r'), nullptr) << head;
    }
    EXPECT_NE(CatchFatal([&] { SndNameOpenList(d.file("absent.slt").c_str(), &count, 'r'); }).find("File Error!"),
              std::string::npos);
    // Short names: nine characters do not fit a nine-byte field.
    f = SndNameOpenList(path.c_str(), &count, 'w');
    // Eight characters and the terminator fill the nine bytes exactly.
    EXPECT_EQ(SndNameWriteShort(f, "eightchr"), 1);
    EXPECT_NE(CatchFatal([&] { SndNameWriteShort(f, "ninechars"); }).find("Scene Name not correct"), std::string::npos);
    // Written past SndNameWriteShort, which refuses such a name, so that the reader meets a field
    // without a terminator.
    std::fwrite("ninechars", 1, 9, f);
    SndNameCloseList(f);
    f = SndNameOpenList(path.c_str(), &count, 'r');
    char shortName[9];
    EXPECT_EQ(SndNameReadShort(f, shortName), 1);
    EXPECT_STREQ(shortName, "eightchr");
    EXPECT_NE(CatchFatal([&] { SndNameReadShort(f, shortName); }).find("strlen(name)!=MAXSNDNAME"), std::string::npos);
    SndNameCloseList(f);
}

TEST(SoundScenes, BadTablesScenesAndNamesAreReported) {
    sndtest::SoundData d;
    WriteScenes(d);
    SndListName e;
    EXPECT_NE(CatchFatal([&] { SndNameSet(&e, "ninechars", "", ""); }).find("Scene Name not correct"),
              std::string::npos);
    EXPECT_NE(CatchFatal([&] { SndScnCreate("ninechars", 0, "", ""); }).find("Scene Name not correct"),
              std::string::npos);
    EXPECT_NE(CatchFatal([&] { SndScnCreate("ok", 0, "ninechars", ""); }).find("Scene Name not correct"),
              std::string::npos);

    std::string table = ReadFile(d.file("sndscntb.slt"));
    std::string scene = ReadFile(d.file("menu.ssl"));
    struct Case {
        const char* what;
        const char* file;
        std::string bytes;
        const char* expect;
    };
    std::string badCount = table;
    // The low byte of the count, just after the 9-byte head: the table now claims 127 rows and
    // holds six.
    badCount[9] = '\x7F';
    std::string sceneHead = scene;
    // Turns the head "SNDSCN1" into "SNDSCN2".
    sceneHead[6] = '2';
    std::string sceneCount = scene;
    // The high byte of the little-endian count at 8 to 11: two sounds become 0x10000002, over 268
    // million, far more than the file holds.
    sceneCount[11] = '\x10';
    // The first sound's instance count (offset 20 of its record): one past
    // the limit, and the largest a damaged file can hold.
    std::string tooMany = scene, hugeCount = scene;
    const int32_t onePast = SND_MAX_INSTANCES + 1, huge = 0x7fffffff;
    // Copied bytewise, as the offset in the string need not be aligned for an int32_t.
    std::memcpy(&tooMany[SND_SCENE_HEAD_SIZE + 20], &onePast, 4);
    std::memcpy(&hugeCount[SND_SCENE_HEAD_SIZE + 20], &huge, 4);
    std::string packFull = scene;
    // Fills all nine bytes of the pack name field and leaves no terminator.
    std::memset(&packFull[12], 'p', 9);
    const Case cases[] = {
        {"table head", "sndscntb.slt", "SNDLIST0" + table.substr(8), "pf!=((void *)0)"},
        {"table count past the file", "sndscntb.slt", badCount, "File Error!"},
        {"scene head", "menu.ssl", sceneHead, "SNDSCN1"},
        {"scene count past the file", "menu.ssl", sceneCount, "File Error!"},
        {"scene cut in its head", "menu.ssl", scene.substr(0, 100), "File Error!"},
        {"pack name filling its field", "menu.ssl", packFull, "Scene Name not correct"},
        {"one instance past the limit", "menu.ssl", tooMany, "maxInstances"},
        {"instance count near the int limit", "menu.ssl", hugeCount, "maxInstances"},
    };
    for (const Case& c : cases) {
        // Writes good files again for each case, so that damage from the one before does not stay;
        // then the old table is freed, since SndScnLoadTable would keep it and never read the new
        // file.
        WriteScenes(d);
        SndScnFreeTable();
        WriteFile(d.file(c.file), c.bytes);
        // Both steps share one catch: a bad table is reported by the first call, a bad "menu"
        // scene by the second, where it is scene 1.
        std::string log = CatchFatal([] {
            SndScnLoadTable();
            SndScnLoad(1);
        });
        EXPECT_NE(log.find(c.expect), std::string::npos) << c.what << ": " << log;
    }
    SndScnFreeTable();
    std::remove(d.file("sndscntb.slt").c_str());
    EXPECT_NE(CatchFatal([] { SndScnLoadTable(); }).find("File Error!"), std::string::npos);
}

// Nothing a refused scene or sound animation made may outlive the report:
// not the sounds loaded before the bad one, their buffers, the archive or
// the files (the test build runs the leak checker on every test process;
// here it is asked after each case as well).
TEST(SoundScenes, RefusedScenesAndAnimationsLeaveNothingBehind) {
    sndtest::SoundData d;
    const std::vector<uint8_t> wave = TestWave(40);
    struct Case {
        const char* what;
        std::vector<SndInfo> sounds;  // scene "bad", packed in "bad.dat" holding a.wav and b.wav
        bool anim;                    // loaded through a sound animation on that scene
        const char* expect;
    };
    // These two are in the archive and within the limit. Most cases put them before the bad sound,
    // so there is something loaded to give back when the report comes.
    const SndInfo a = SndInfoMake("a", 0, 0, 2), b = SndInfoMake("b", 0, 0, 1);
    const Case cases[] = {
        {"a member missing after two sounds", {a, b, SndInfoMake("c", 0, 0, 1)}, false, "c.wav"},
        {"an instance count past the limit after two",
         {a, b, SndInfoMake("b", 0, 0, SND_MAX_INSTANCES + 1)},
         false,
         "maxInstances"},
        {"a streamed member missing", {a, SndInfoMake("c", 0, SND_FLAG_STREAMED, 1)}, false, "c.wav"},
        {"a kept streamed member missing",
         {a, SndInfoMake("c", 0, SND_FLAG_STREAMED | SND_FLAG_KEEP, 1)},
         false,
         "c.wav"},
        {"the scene of an animation", {a, b, SndInfoMake("c", 0, 0, 1)}, true, "c.wav"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(PkPackWrite(d.file("bad.dat").c_str(), {{"a.wav", wave}, {"b.wav", wave}}));
        SndScnWrite("bad", "bad", "data\\sounds", c.sounds);
        SndListName row;
        SndNameSet(&row, "bad", "", "");
        // A table of one row makes "bad" scene 1, the scene number in the animation's head below.
        SndScnWriteTable(1, &row);
        SndAnimHead head{1, 1, 0, 0, 1};
        const SndAnimObject obj = SndAnimObjectMake(1, "", 100, 100, 0, 0, 0);
        const SndAnimKey key{0, SA_OP_PLAY, 0, 0};
        ASSERT_TRUE(SndAnimWrite("anim", head, &obj, &key));
        // Taken before the load, so the check compares with what was there and does not assume
        // zero.
        const uint32_t objects = SndLowObjectCount();
        const std::string log = CatchFatal([&] {
            SndScnLoadTable();
            // SndAnimFree runs only if the load returns, which would mean that no report came; the
            // search for the expected text then fails.
            if (c.anim) SndAnimFree(SndAnimLoad("anim"));
            else SndScnLoad(1);
        });
        EXPECT_NE(log.find(c.expect), std::string::npos) << c.what << ": " << log;
        EXPECT_EQ(SndScnCount(1), 0u) << c.what;
        EXPECT_EQ(SndLowObjectCount(), objects) << c.what;
        // Freed so that the next case reads its own table instead of keeping this one.
        SndScnFreeTable();
#ifdef LEAK_CHECKED
        // Unlike the check at exit, this one lets the process go on and can be repeated, so a leak
        // is tied to the case that made it.
        EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << c.what;
#endif
    }
}
