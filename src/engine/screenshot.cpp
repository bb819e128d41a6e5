// The screenshot writer: a surface of any 8-, 16- or 32-bit RGB layout as a
// plain-text pixmap ("P3"), eight pixels to a line.
#include "engine/screenshot.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/error.h"
#include "engine/fatal.h"
#include "platform/ddraw.h"
#include "platform/platfile.h"

namespace {
constexpr int32_t TEXERR_BITCOUNT = 60;

struct Sample {
    uint32_t Mask = 0, Shift = 0, Top = 0, Factor = 0;
    explicit Sample(uint32_t mask) : Mask(mask) {
        if (!mask) return;
        Shift = uint32_t(__builtin_ctz(mask));
        Top = mask >> Shift;
        Factor = 255 / Top;
    }
    // A channel wider than 8 bits has no whole factor: it is scaled down to
    // 0..255, the inverse of what the image reader does for such a channel.
    unsigned operator()(uint32_t pixel) const {
        const uint32_t v = (pixel & Mask) >> Shift;
        return Factor ? v * Factor : unsigned(uint64_t(v) * 255 / Top);
    }
};

// Each sample value as its text and the space after it, so a pixel is three
// copies instead of a formatted print.
struct SampleText {
    char Text[4];
    uint8_t Length;
};
const std::array<SampleText, 256> kSampleText = [] {
    std::array<SampleText, 256> t{};
    for (unsigned v = 0; v < 256; ++v) {
        char buf[8];
        const int n = std::snprintf(buf, sizeof buf, "%u ", v);
        std::memcpy(t[v].Text, buf, 4);
        t[v].Length = uint8_t(n);
    }
    return t;
}();

// Lines are gathered in a buffer on the stack and written in large pieces.
class LineWriter {
public:
    explicit LineWriter(FILE* fp) : fp_(fp) {}
    void Sample(unsigned v) {
        if (n_ > sizeof buf_ - 32) Flush();
        if (v < 256) {
            std::memcpy(buf_ + n_, kSampleText[v].Text, 4);
            n_ += kSampleText[v].Length;
        } else {
            n_ += size_t(std::snprintf(buf_ + n_, 16, "%u ", v));
        }
    }
    void Newline() {
        if (n_ > sizeof buf_ - 32) Flush();
        buf_[n_++] = '\n';
    }
    void Flush() {
        if (n_ && std::fwrite(buf_, 1, n_, fp_) != n_ && !error_) error_ = PlatWriteError();
        n_ = 0;
    }
    void Text(const char* text) {
        Flush();
        if (std::fputs(text, fp_) < 0 && !error_) error_ = PlatWriteError();
    }
    // The first write that failed, as errno; 0 while all went through.
    int Error() const { return error_; }

private:
    FILE* fp_;
    size_t n_ = 0;
    int error_ = 0;
    char buf_[8192];
};
}  // namespace

int ScreenshotWrite(IDirectDraw2*, const char* fileName, IDirectDrawSurface* surface) {
    // A file is written whole beside itself and renamed into place (a full
    // disk leaves no partial picture); a character device at the name (an
    // output sent to /dev/null) takes the picture as it comes.
    std::string target;
    const bool device = PlatLinkTarget(PlatResolvePath(fileName), target) == PLAT_ENOTREG;
    std::unique_ptr<PlatAtomicFile> atomic;
    if (!device) atomic = std::make_unique<PlatAtomicFile>(fileName);
    FILE* fp = atomic ? atomic->file() : PlatFileOpen(fileName, "w");
    // The reason too: a name that leads to a pipe, a folder or a read-only
    // file is refused.
    if (!fp) {
        const std::string detail =
            atomic ? PlatResolvePath(fileName) + ": " + PlatErrorText(atomic->error()) : PlatFileOpenDetail(fileName);
        atomic.reset();
        FatalError("fp!=NULL", __FILE_NAME__, __LINE__, "can not write to file", detail.c_str());
    }
    // The atomic writer owns its stream: closed (and the file renamed) by
    // its commit, or removed when the picture fails.
    auto close = [&atomic](FILE* f, int err) {
        if (!atomic) return PlatFileClose(f, err);
        if (!err && !atomic->Commit()) err = atomic->error() ? atomic->error() : EIO;
        atomic.reset();
        return err;
    };

    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    const HRESULT hr = surface ? surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) : DDERR_INVALIDPARAMS;
    if (hr != DD_OK) {
        close(fp, EIO);
        CHECK_ERROR(ERRCAT_DIRECTDRAW, hr);
        return EIO;
    }
    LineWriter out(fp);
    char size[48];
    std::snprintf(size, sizeof size, "%d %d\n255\n", int(desc.dwWidth), int(desc.dwHeight));
    out.Text("P3\n# screenshot of quenor\n");
    out.Text(size);

    const DDPIXELFORMAT& pf = desc.ddpfPixelFormat;
    const uint32_t bits = pf.dwRGBBitCount;
    // Only RGB layouts can be turned back into samples: a palettized or
    // maskless surface is an unsupported format, not a division by zero.
    const bool rgb = (pf.dwFlags & DDPF_RGB) && pf.dwRBitMask && pf.dwGBitMask && pf.dwBBitMask;
    if (!rgb || (bits != 8 && bits != 16 && bits != 32)) {
        surface->Unlock(nullptr);
        close(fp, EIO);
        CHECK_ERROR(ERRCAT_TEXTURE, TEXERR_BITCOUNT);
        return EIO;
    }
    const Sample r(pf.dwRBitMask), g(pf.dwGBitMask), b(pf.dwBBitMask);
    const auto* base = static_cast<const uint8_t*>(desc.lpSurface);
    uint32_t count = 0;
    for (DWORD y = 0; y < desc.dwHeight; ++y) {
        const uint8_t* row = base + size_t(desc.lPitch) * y;
        for (DWORD x = 0; x < desc.dwWidth; ++x) {
            uint32_t pixel;
            if (bits == 8) {
                pixel = row[x];
            } else if (bits == 16) {
                uint16_t v;
                std::memcpy(&v, row + 2 * x, 2);
                pixel = v;
            } else {
                std::memcpy(&pixel, row + 4 * x, 4);
            }
            out.Sample(r(pixel));
            out.Sample(g(pixel));
            out.Sample(b(pixel));
            if (++count % 8 == 0) out.Newline();
        }
    }
    surface->Unlock(nullptr);
    out.Newline();
    out.Flush();
    return close(fp, out.Error());
}
