// The setup launcher run headless: its dialogs driven by dialog scripts, the
// registry values it leaves, the boxes it shows, the programs it starts and
// the calls it makes of the DirectX setup library.
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/settings.h"
#include "platform/d3d.h"
#include "platform/ddraw.h"
#include "platform/dialog.h"
#include "platform/dialog_internal.h"
#include "platform/dsetup.h"
#include "platform/win32_internal.h"
#include "setup/setup.h"
#include "setup/setup_internal.h"
#include "support/dialog_run.h"
#include "support/registry_fixture.h"
#include "support/testutil.h"

namespace {

class Setup : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("QUENOR_WINDIR", dir_.file("windows").c_str(), 1);
        ::setenv("LANG", "C", 1);
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        Clean();
        PlatDSetupReset();
        PlatDDrawReset();
        D3DSetDeviceProfiles(nullptr, 0);
    }
    void TearDown() override {
        Clean();
        PlatDSetupReset();
        PlatDDrawReset();
        D3DSetDeviceProfiles(nullptr, 0);
        ::unsetenv("QUENOR_WINDIR");
        ::unsetenv("LANG");
    }
    void Clean() {
        DialogHostStop();
        SettingsReset();
        SetupReset();
        PlatDebugClear();
    }
    // Runs the launcher under `script`: 0 when it quit, else a failed step's code.
    int Run(const std::string& script) {
        Clean();
        DialogHostStart();
        execFrom_ = PlatExecLog().size();
        return RunDialogScript(
            script, [] { SetupWinMain(nullptr, nullptr, nullptr, SW_SHOW); }, &out_);
    }
    void Install(std::vector<std::pair<std::string, std::string>> values) {
        TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, values);
    }
    std::vector<std::string> Values() const { return TestRegistry::Values(HKEY_LOCAL_MACHINE, kProductKey); }
    // Removes the product key's values (the key stays).
    void Uninstalled() {
        HKEY k = nullptr;
        ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
        for (const std::string& v : Values()) RegDeleteValue(k, v.substr(0, v.find('=')).c_str());
        RegCloseKey(k);
    }
    int Count(const std::string& what) const {
        int n = 0;
        for (const std::string& l : PlatDialogLog())
            if (l.find(what) != std::string::npos) ++n;
        return n;
    }
    bool Logged(const std::string& what) const { return Count(what) > 0; }
    // Programs started during the last run.
    std::vector<std::string> Started() const {
        const auto& all = PlatExecLog();
        return std::vector<std::string>(all.begin() + long(execFrom_), all.end());
    }
    bool Called(const std::string& what) const {
        for (const std::string& c : PlatDSetupCalls())
            if (c.find(what) != std::string::npos) return true;
        return false;
    }
    std::string Kolt() const { return ReadFile(dir_.file("windows/kolt.ini")); }

    TempDir dir_;
    TestRegistry reg_{dir_};
    std::string out_;
    size_t execFrom_ = 0;
};

const char* kPath = "/games/quenor";

}  // namespace

TEST_F(Setup, TheLanguageSetFollowsTheSystemLanguage) {
    struct Case {
        const char* Lang;
        const char* Label;
        const char* Kolt;
    } cases[] = {{"de_DE.UTF-8", "&Installa Quenor", "3"}, {"es_ES", "&Installa Quenor", "4"},
                 {"fr_FR", "&Installa Quenor", "2"},       {"it_IT", "&Installa Quenor", "1"},
                 {"en_GB", "&Install Quenor", "0"},        {"C", "&Install Quenor", "0"}};
    for (const Case& c : cases) {
        ::setenv("LANG", c.Lang, 1);
        EXPECT_EQ(Run(std::string("dialog 116\nexpect 5001 ") + c.Label + "\nenabled 5003 0\npress 5001\n"), 0)
            << c.Lang;
        EXPECT_EQ(Kolt(), c.Kolt) << c.Lang;
    }
    EXPECT_EQ(LanguageBase, 100);
    EXPECT_STREQ(SetupText(6), "&Play");
    LanguageBase = 400;
    EXPECT_STREQ(SetupText(6), "&Gioca ");
}

TEST_F(Setup, TheInstallDialogWhileTheKeyIsMissingTheLauncherOnceItHoldsAValue) {
    // The game's files beside the program do not count: only the key does.
    WriteFile(dir_.file("quenor"), "");
    EXPECT_EQ(Run("dialog 116\n"), 0);
    EXPECT_NE(out_.find("5006 button \"&Exit\""), std::string::npos) << out_;
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {});
    EXPECT_EQ(Run("dialog 116\n"), 0);
    // A corrupt registry file reads as empty.
    WriteFile(reg_.file(), "not a registry\n");
    PlatRegistryReset();
    EXPECT_EQ(Run("dialog 116\n"), 0);
    Install({{"Path", kPath}});
    EXPECT_EQ(Run("dialog 117\nexpect 5001 &Play\nexpect 5006 &Choose Resolution\nexpect 5002 &Uninstall\n"
                  "expect 5005 &Exit\npress 5005\n"),
              0);
    EXPECT_TRUE(Started().empty());
    // Escape or the close box leaves either dialog as Exit does: the program
    // ends before the script does, so no dialog is left to print.
    for (bool installed : {true, false}) {
        if (!installed) Uninstalled();
        EXPECT_EQ(Run("close\n"), 0);
        EXPECT_EQ(out_.find("dialog 11"), std::string::npos) << out_;
    }
    EXPECT_TRUE(Started().empty());
}

// The installer cannot be started ("File Setup.exe not found try again."):
// the launcher stays open with Install and DirectX as before the click, and
// Install tries again; only Exit ends it.
TEST_F(Setup, InstallWithACurrentDirectXAsksNothingAndStaysToTryAgainWhenTheInstallerIsMissing) {
    EXPECT_EQ(Run("press 5001\nanswer ok\ndialog 116\nenabled 5001 1\nenabled 5002 1\n"
                  "press 5001\nanswer ok\ndialog 116\npress 5006\n"),
              0);
    EXPECT_EQ(Count("box \"Attention\": File Setup.exe not found try again. -> 1"), 2);
    EXPECT_EQ(Count("box"), 2);
    EXPECT_NE(PlatDebugCapture().find("ERROR_FILE_NOT_FOUND"), std::string::npos);
    EXPECT_EQ(Started(), (std::vector<std::string>{"setup.exe", "setup.exe"}));
    EXPECT_EQ(Kolt(), "0");
    EXPECT_FALSE(Called("install"));

    // In the dialog's own messages: no quit, the buttons live again.
    Clean();
    PlatDialogStartHeadlessForTests();
    std::string error;
    ASSERT_TRUE(PlatSetResources(&SetupResources(), error));
    HWND dlg = CreateDialog(nullptr, MAKEINTRESOURCE(116), nullptr, SetupInstallDlgProc);
    ASSERT_NE(dlg, nullptr);
    SendMessage(dlg, WM_COMMAND, 5001, 0);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 5001)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 5002)));
    EXPECT_FALSE(PlatQuitPending());
}

TEST_F(Setup, AnOldDirectXIsOfferedAndItsInstallationReported) {
    PlatDSetupSetVersion(1, 0x40005);
    EXPECT_EQ(Run("press 5001\nanswer no\n"), 0);
    EXPECT_TRUE(Logged("box \"Attention\": Your system is preinstalled with version 5.0 of DirectX."));
    EXPECT_FALSE(Called("install"));
    EXPECT_EQ(Kolt(), "0");
    EXPECT_EQ(Started(), std::vector<std::string>{"setup.exe"});

    struct Case {
        int Result;
        const char* Box;
    } cases[] = {{0, "box \"\": Your system is preinstalled with version 5.0"},
                 {1, nullptr},
                 {-13, "box \"\": DirectX failed to install: the version of DirectX that came with Windows NT"},
                 {-1, "box \"\": DirectX failed to install. The game was not installed. -> 1"}};
    for (const Case& c : cases) {
        PlatDSetupReset();
        PlatDSetupSetVersion(1, 0x40005);
        PlatDSetupSetInstallResult(c.Result);
        EXPECT_EQ(Run("press 5001\nanswer yes\n"), 0) << c.Result;
        EXPECT_TRUE(Called("install /:\\DirectX 0x10010018")) << c.Result;
        EXPECT_EQ(Count("box \"\""), c.Box ? 1 : 0) << c.Result;
        if (c.Box) {
            EXPECT_TRUE(Logged(c.Box)) << c.Result;
        }
        // The installer is started whatever the DirectX installation did.
        EXPECT_EQ(Started(), std::vector<std::string>{"setup.exe"}) << c.Result;
        EXPECT_EQ(Kolt(), "0") << c.Result;
    }

    // No version: no question, the installer still starts.
    PlatDSetupReset();
    PlatDSetupSetVersion(0, 0);
    EXPECT_EQ(Run("press 5001\n"), 0);
    EXPECT_EQ(Count("box"), 1);
    EXPECT_EQ(Started(), std::vector<std::string>{"setup.exe"});
}

TEST_F(Setup, AWindowsDirectoryThatCannotBeMadeSkipsTheLanguageFile) {
    WriteFile(dir_.file("plain"), "");
    ::setenv("QUENOR_WINDIR", dir_.file("plain/windows").c_str(), 1);
    EXPECT_EQ(Run("press 5001\n"), 0);
    EXPECT_EQ(Started(), std::vector<std::string>{"setup.exe"});
    // And the lobby registration cannot be made.
    Install({{"Path", kPath}, {"File", "quenor"}});
    RegTableLoad("Quenor Demo");
    EXPECT_EQ(SetupStart("/brasw.ini /1", nullptr, 0), 0);
    EXPECT_TRUE(Logged("box \"Error\": I cannot find the Windows System directory."));
    EXPECT_FALSE(Called("register"));
}

TEST_F(Setup, TheModeTest) {
    HWND wnd = nullptr;
    EXPECT_EQ(SetupTestResolutions(wnd), 2);
    for (const ResolutionMode& m : ResolutionModes) EXPECT_EQ(m.Usable, 1);
    EXPECT_EQ(ResolutionModes[2].Width, 1024);
    EXPECT_EQ(ResSoftware, 1);
    EXPECT_EQ(ResSurfaces[1].Caps & 0x2800u, 0x2800u);    // render surface in system memory
    EXPECT_EQ(ResSurfaces[2].Caps & 0x20800u, 0x20800u);  // z-buffer in system memory

    // A later mode that passes wins over an earlier one that failed.
    PlatDDrawRefuseMode(800, 600);
    EXPECT_EQ(SetupTestResolutions(wnd), 2);
    EXPECT_EQ(ResolutionModes[1].Usable, 0);
    PlatDDrawRefuseMode(1024, 768);
    EXPECT_EQ(SetupTestResolutions(wnd), 0);
    EXPECT_EQ(ResolutionModes[0].Usable, 1);
    PlatDDrawReset();

    // Texture memory decides: 2,000,000 free bytes are enough.
    PlatDDrawSetFreeTextureMemory(1999999);
    EXPECT_EQ(SetupTestResolutions(wnd), 0);
    EXPECT_EQ(ResolutionModes[0].Usable, 0);
    PlatDDrawSetFreeTextureMemory(2000000);
    EXPECT_EQ(SetupTestResolutions(wnd), 2);

    // A hardware device on a driver with 3D hardware draws in video memory.
    D3DDeviceProfile hw = D3DProfileHardware();
    D3DSetDeviceProfiles(&hw, 1);
    PlatDDrawAddDriver("3D card", DDCAPS_3D | DDCAPS_BLT | DDCAPS_COLORKEY);
    EXPECT_EQ(setgraph_res(wnd, 800, 600, 16), 1);
    EXPECT_EQ(ResHardware, 1);
    EXPECT_EQ(ResSoftware, 0);
    ASSERT_EQ(ResSurfaceCount, 3);
    EXPECT_STREQ(ResSurfaces[1].Name, "Render");
    EXPECT_EQ(ResSurfaces[1].Caps & 0x6000u, 0x6000u);
    EXPECT_STREQ(ResSurfaces[2].Name, "Z-buffer");
    EXPECT_EQ(ResSurfaces[2].Caps & 0x24000u, 0x24000u);

    // Without a device that draws the game no mode passes.
    D3DDeviceProfile none = D3DProfileRGB();
    none.Emulation.dpcTriCaps.dwShadeCaps = 0;
    D3DSetDeviceProfiles(&none, 1);
    EXPECT_EQ(SetupTestResolutions(wnd), 0);
    for (const ResolutionMode& m : ResolutionModes) EXPECT_EQ(m.Usable, 0);

    // Every test leaves nothing behind.
    EXPECT_EQ(PlatDDrawLiveSurfaces(), 0);
    EXPECT_EQ(PlatDDrawLiveObjects(), 0);
    EXPECT_EQ(D3DLiveObjects(), 0);
}

TEST_F(Setup, ChooseResolutionRecordsTheTestAndOffersWhatPassed) {
    Install({{"Path", kPath}, {"File", "quenor"}});
    EXPECT_EQ(Run("press 5006\nanswer ok\nexpect 5001 &Play\nenabled 5001 1\n"), 0);
    // One box says what the test found; nothing else is printed.
    EXPECT_EQ(Count("beep"), 0);
    EXPECT_EQ(Count("box"), 1);
    EXPECT_TRUE(
        Logged("box \"Choose Resolution\": The display modes were tested. This screen can show: 640x480, "
               "800x600, 1024x768."));
    EXPECT_NE(out_.find("[*640x480 16bpp|800x600 16bpp|1024x768 16bpp]"), std::string::npos) << out_;
    EXPECT_EQ(Values(), (std::vector<std::string>{"Path=/games/quenor", "File=quenor", "ChooseRes=2"}));
    EXPECT_EQ(PlatDDrawLiveSurfaces(), 0);
}

TEST_F(Setup, TheModeListFollowsTheStoredValues) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> Values;
        const char* List;
    } cases[] = {
        {{}, "[*640x480 16bpp]"},
        {{{"ChooseRes", "1"}}, "[*640x480 16bpp|800x600 16bpp]"},
        {{{"ChooseRes", "5"}}, "[*640x480 16bpp]"},
        {{{"ChooseRes", "2"}, {"Resolution", "1"}}, "[640x480 16bpp|*800x600 16bpp|1024x768 16bpp]"},
        {{{"ChooseRes", "1"}, {"Resolution", "2"}}, "[*640x480 16bpp|800x600 16bpp]"},
    };
    for (const Case& c : cases) {
        Install({{"Path", kPath}});
        Uninstalled();
        Install({{"Path", kPath}});
        Install(c.Values);
        EXPECT_EQ(Run("dialog 117\n"), 0);
        EXPECT_NE(out_.find(c.List), std::string::npos) << c.List << "\n" << out_;
    }
    // A missing "ChooseRes" is written as "0".
    Uninstalled();
    Install({{"Path", kPath}});
    EXPECT_EQ(Run("dialog 117\n"), 0);
    EXPECT_EQ(Values(), (std::vector<std::string>{"Path=/games/quenor", "ChooseRes=0"}));
}

TEST_F(Setup, TheLobbyCommands) {
    Install({{"Path", kPath}, {"File", "quenor"}, {"ChooseRes", "0"}});
    RegTableLoad("Quenor Demo");
    PlatDialogStartHeadlessForTests();
    std::string error;
    ASSERT_TRUE(PlatSetResources(&SetupResources(), error));
    EXPECT_EQ(SetupCountSlashes("/brasw.ini /1"), 2);
    EXPECT_EQ(SetupStart("/brasw.ini /1", nullptr, 0), 1);
    EXPECT_EQ(SetupStart(" / brasw.ini/2 ", nullptr, 0), 1);
    ASSERT_EQ(PlatDSetupCalls().size(), 2u);
    std::string guid = SetupAppGuid;
    EXPECT_EQ(PlatDSetupCalls()[0], "register " + std::string(kPath) + " " + guid + " file=quenor cmd= path= dir=0");
    EXPECT_EQ(PlatDSetupCalls()[1], "unregister " + guid);
    EXPECT_EQ(guid.size(), 38u);

    // A wrong first token is reported, and counts as done.
    EXPECT_EQ(SetupStart("/other /1", nullptr, 0), 1);
    EXPECT_TRUE(Logged("box \"Error\": It is necessary the initial parameter. -> 1"));
    EXPECT_EQ(SetupStart("", nullptr, 0), 0);
    EXPECT_EQ(SetupStart("no slash", nullptr, 0), 1);
    // The first token alone neither registers nor removes.
    EXPECT_EQ(SetupStart("/brasw.ini", nullptr, 0), 1);
    EXPECT_EQ(PlatDSetupCalls().size(), 2u);
    EXPECT_EQ(Count("box"), 2);

    // A refused registration.
    PlatDSetupSetRegisterResult(0);
    EXPECT_EQ(SetupStart("/brasw.ini /1", nullptr, 0), 0);
    const auto& log = PlatDialogLog();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "box \"GetLastError\": Access is denied.\r\n -> 1");
    EXPECT_EQ(log.back(), "box \"Error\": I cannot register lobby -> 1");
}

TEST_F(Setup, PlayRecordsTheChoiceAndStartsTheGame) {
    // (A game that is not there: the start is only logged.)
    Install({{"Path", kPath}, {"File", "/nowhere/quenor --frames 1"}, {"ChooseRes", "2"}, {"Resolution", "0"}});
    // Started from a folder without the game's data, Play keeps the working
    // "Path": it names the missing file and changes nothing.
    const std::string before = ReadFile(reg_.file());
    EXPECT_EQ(Run("pick 1002 1024x768 16bpp\npress 5001\nanswer ok\ndialog 117\n"), 0);
    EXPECT_TRUE(Logged("box \"Error\": The game's data is not in this folder: data\\sounds\\sndscntb.slt is missing"));
    EXPECT_TRUE(Started().empty());
    EXPECT_TRUE(PlatDSetupCalls().empty());
    EXPECT_EQ(ReadFile(reg_.file()), before);
    ASSERT_EQ(RunBounded("mkdir -p data/sounds && touch data/sounds/sndscntb.slt"), 0);
    // A refused registration is reported and Play goes on.
    PlatDSetupSetRegisterResult(0);
    EXPECT_EQ(Run("pick 1002 1024x768 16bpp\npress 5001\n"), 0);
    EXPECT_TRUE(Logged("box \"Error\": I cannot register lobby"));
    EXPECT_EQ(Started(), std::vector<std::string>{"/nowhere/quenor --frames 1"});
    EXPECT_EQ(Values(), (std::vector<std::string>{"Path=" + dir_.path(), "File=/nowhere/quenor --frames 1",
                                                  "ChooseRes=2", "Resolution=2"}));
    // A stored mode beyond those offered selects the first entry.
    Install({{"ChooseRes", "0"}});
    EXPECT_EQ(Run("press 5001\n"), 0);
    EXPECT_EQ(Values().back(), "Resolution=0");
}

TEST_F(Setup, PlayWithoutAProgramAndUninstallWithoutAFolderRefuse) {
    Install({{"ChooseRes", "0"}});
    std::string before = ReadFile(reg_.file());
    EXPECT_EQ(Run("press 5001\npress 5002\ndialog 117\n"), 0);
    EXPECT_EQ(Count("box \"Error\": The game's installation is incomplete"), 2);
    // The box says what registers the game again.
    EXPECT_EQ(Count("\"mkdata --register ROOT GAME\""), 2);
    EXPECT_EQ(Count("\"bash scripts/run.sh\""), 2);
    EXPECT_TRUE(Started().empty());
    EXPECT_TRUE(PlatDSetupCalls().empty());
    EXPECT_EQ(ReadFile(reg_.file()), before);
}

// Uninstall removes the registration and starts the uninstaller; none is
// here, so a box says that nothing was removed and where the game's data
// stays, and the launcher stays open. Explorer, which does not exist here
// either, says where the data is; Read me shows the read-me; a mode test
// that passes nothing says so.
TEST_F(Setup, UninstallRemovesTheRegistrationAndStartsTheUninstaller) {
    Install({{"Path", kPath}, {"File", "quenor"}});
    EXPECT_EQ(Run("press 5002\nanswer ok\ndialog 117\n"), 0);
    EXPECT_EQ(PlatDSetupCalls(), std::vector<std::string>{"unregister " + std::string(SetupAppGuid)});
    EXPECT_EQ(Started(),
              std::vector<std::string>{dir_.file("windows") + "/IsUninst.exe -f\"" + kPath + "/uninst.isu\""});
    EXPECT_TRUE(Logged("box \"Uninstall\": Nothing was uninstalled"));
    EXPECT_TRUE(Logged("Its data stays in /games/quenor; delete that folder to remove the game."));
    // Explorer from either dialog, which stays open.
    EXPECT_EQ(Run("press 5003\nanswer ok\ndialog 117\n"), 0);
    EXPECT_EQ(Started(), std::vector<std::string>{dir_.file("windows") + "/explorer.exe c:"});
    EXPECT_TRUE(
        Logged("box \"Explorer\": No file explorer is started from here.\n\nThe game's data is in "
               "/games/quenor. -> 1"));
    // Read me in the launcher and in the install dialog.
    EXPECT_EQ(Run("press 5004\nanswer ok\ndialog 117\n"), 0);
    EXPECT_TRUE(Logged("box \"Read me\": Quenor Demo: four-a-side football."));
    Uninstalled();
    EXPECT_EQ(Run("press 5005\nanswer ok\npress 5004\nanswer ok\ndialog 116\n"), 0);
    EXPECT_EQ(Count("box \"Read me\""), 1);
    EXPECT_EQ(Count("box \"Explorer\""), 1);
    // The DirectX button of the install dialog: the stand-in's 6.0 needs
    // nothing, an old one is offered the installation.
    EXPECT_EQ(Run("press 5002\nanswer ok\ndialog 116\n"), 0);
    EXPECT_TRUE(Logged("box \"DirectX\": DirectX 6.0 is installed: the game needs nothing more. -> 1"));
    PlatDSetupSetVersion(1, 0x40005);
    EXPECT_EQ(Run("press 5002\nanswer yes\ndialog 116\n"), 0);
    EXPECT_TRUE(Called("install"));
    // A screen that shows no mode.
    Install({{"Path", kPath}});
    PlatDDrawSetFreeTextureMemory(0);
    EXPECT_EQ(Run("press 5006\nanswer ok\n"), 0);
    EXPECT_TRUE(Logged("box \"Choose Resolution\": The display modes were tested: this screen can show none"));
}

// The launcher's own words on standard error are signed with its name and
// name the program it could not start by a path of this system, without the
// arguments' quotes.
TEST_F(Setup, ItsErrorsAreSignedWithItsNameAndNameThePathItTried) {
    Install({{"Path", kPath}});
    WriteFile(dir_.file("script"), "dialog 117\npress 5003\nanswer ok\npress 5002\nanswer ok\n");
    const std::string cmd = BinaryDir() + "/quenor_setup --backend headless --script '" + dir_.file("script") +
                            "' > '" + dir_.file("out.txt") + "' 2>&1";
    ASSERT_EQ(RunBounded(cmd.c_str()), 0) << ReadFile(dir_.file("out.txt"));
    const std::string said = ReadFile(dir_.file("out.txt"));
    EXPECT_NE(said.find("quenor_setup: cannot start " + dir_.file("windows") + "/explorer.exe: no such program here\n"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("quenor_setup: cannot start " + dir_.file("windows") + "/IsUninst.exe: no such program here\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("quenor:"), std::string::npos) << said;
    EXPECT_EQ(said.find('\\'), std::string::npos) << said;
}

TEST_F(Setup, PlayEndToEndStartsTheGameOnTheChosenMode) {
    const std::string game = BinaryDir() + "/quenor --backend headless --frames 20";
    ASSERT_TRUE(CopyDefaultData(dir_.path()));
    ASSERT_EQ(RunBounded((BinaryDir() + "/mkdata --register '" + dir_.path() + "' '" + game + "' > /dev/null").c_str()),
              0);
    PlatRegistryReset();
    EXPECT_EQ(Values(), (std::vector<std::string>{"Path=" + dir_.path(), "File=" + game}));
    EXPECT_EQ(Run("press 5006\nanswer ok\npick 1002 800x600 16bpp\npress 5001\n"), 0);
    EXPECT_EQ(PlatExecWaitAll(), 0);
    PlatRegistryReset();
    EXPECT_EQ(Values(),
              (std::vector<std::string>{"Path=" + dir_.path(), "File=" + game, "ChooseRes=2", "Resolution=1"}));
}
