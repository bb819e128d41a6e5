// CD tracks: a disc folder whose first track is the input (a wave, or a
// data track when the first byte says so), followed by a short track at a
// far lower rate and a data track. The disc is opened, its table and
// lengths read, the whole range played through the mixer a while and
// stopped; every device is closed again.
#include <string>
#include <vector>

#include "fuzz.h"
#include "platform/mci.h"
#include "platform/sndmix.h"
#include "sound/sndwrite.h"

namespace {
DWORD Status(MCIDEVICEID id, DWORD item, DWORD track = 0) {
    MCI_STATUS_PARMS st{};
    st.dwItem = item;
    st.dwTrack = track;
    mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM | (track ? MCI_TRACK : 0), reinterpret_cast<DWORD_PTR>(&st));
    return static_cast<DWORD>(st.dwReturn);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string disc = [] {
        const std::string d = FuzzHome() + "/disc";
        FuzzMakeDirs(d);
        std::vector<int16_t> s(64, 1000);
        SndWavWriteFile((d + "/track02.wav").c_str(), SndWavMake(SndFormat{1, 1000, 16}, s.data(), 128));
        const uint8_t dat[16] = {};
        FuzzWrite(d + "/track03.dat", dat, sizeof dat);
        return d;
    }();
    if (size < 1 || size > (1u << 20)) return -1;
    const bool dataTrack = data[0] == 'D';
    std::remove((disc + "/track01.wav").c_str());
    std::remove((disc + "/track01.dat").c_str());
    FuzzWrite(disc + (dataTrack ? "/track01.dat" : "/track01.wav"), data + 1, size - 1);
    FuzzRun([] {
        MCI_OPEN_PARMS op{};
        op.lpstrDeviceType = "cdaudio";
        op.lpstrElementName = disc.c_str();
        if (mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&op)) != 0)
            return;
        const MCIDEVICEID id = op.wDeviceID;
        MCI_SET_PARMS set{};
        set.dwTimeFormat = MCI_FORMAT_TMSF;
        mciSendCommand(id, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&set));
        const DWORD tracks = Status(id, MCI_STATUS_NUMBER_OF_TRACKS);
        for (DWORD t = 1; t <= tracks && t < 8; ++t) Status(id, MCI_STATUS_LENGTH, t);
        MCI_PLAY_PARMS play{};
        play.dwFrom = MCI_MAKE_TMSF(1, 0, 0, 0);
        play.dwTo = MCI_MAKE_TMSF(tracks ? tracks : 1, 0, 5, 0);
        if (mciSendCommand(id, MCI_PLAY, MCI_FROM | MCI_TO, reinterpret_cast<DWORD_PTR>(&play)) == 0) {
            std::vector<int16_t> out(2 * 4096);
            for (int i = 0; i < 8; ++i) SndMixRender(out.data(), 4096);
            Status(id, MCI_STATUS_POSITION);
        }
        mciSendCommand(id, MCI_STOP, 0, 0);
        mciSendCommand(id, MCI_CLOSE, 0, 0);
    });
    FuzzRun([] { PlatMciReset(); });
    return 0;
}
