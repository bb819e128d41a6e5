// The texture image reader.
#include "engine/texreader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/fatal.h"
#include "engine/ppm.h"
#include "engine/setgraph2D.h"
#include "engine/setgraph2D_internal.h"
#include "platform/platfile.h"

namespace {

constexpr int32_t TEXERR_CORRUPT = 50;
constexpr int32_t TEXREADER_TEXERR_BITCOUNT = 60;
constexpr int32_t TEXERR_PALETTE = 80;
constexpr int32_t TEXERR_ATTACH = 90;

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// One input stream: a file, whether it is scrambled, its register, and
// whether it ran out of bytes. The pixels are read a block at a time: a
// byte at a time through the FILE was most of a menu page's loading in the
// sanitizer build.
struct Stream {
    File F;
    bool Scrambled = false;
    uint8_t Reg = LFSR8_START;
    bool Short = false;
    uint8_t Buf[3 * 4096];
    size_t At = 0, End = 0;  // the unread bytes of Buf

    // Reads one pixel's three bytes; false (and the pixel left alone) once the
    // file has ended.
    bool Pixel(uint8_t rgb[3]) { return Pixels(rgb, 1) == 1; }

    // Reads up to count pixels' bytes into rgb (three a pixel), as many calls
    // of Pixel would; the number read, fewer than count once the file ends.
    size_t Pixels(uint8_t* rgb, size_t count) {
        size_t done = 0;
        while (!Short && done < count) {
            if (End - At < 3 && !Refill()) {
                Short = true;
                break;
            }
            const size_t n = std::min(count - done, (End - At) / 3);
            uint8_t* out = rgb + done * 3;
            std::memcpy(out, Buf + At, n * 3);
            At += n * 3;
            done += n;
            if (Scrambled)
                for (size_t i = 0; i < n * 3; ++i) {
                    Reg = LfsrStep8(Reg);
                    out[i] ^= Reg;
                }
        }
        return done;
    }

private:
    // Moves the unread bytes to the front and reads behind them; false when
    // fewer than a pixel's three bytes are left in the file.
    bool Refill() {
        std::memmove(Buf, Buf + At, End - At);
        End -= At;
        At = 0;
        End += std::fread(Buf + End, 1, sizeof Buf - End, F.get());
        return End >= 3;
    }
};

enum HeaderResult { HEADER_OK, HEADER_BAD_MAGIC, HEADER_BAD };

bool ReadLine(FILE* f, char (&line)[100]) { return std::fgets(line, sizeof line, f) != nullptr; }

// Reads a positive decimal number that fills its text (leading blanks
// allowed); false for anything else.
bool PositiveNumber(const char*& p, int32_t& out) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p < '0' || *p > '9') return false;
    long long v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p++ - '0');
        if (v > 1000000) return false;
    }
    out = int32_t(v);
    return v > 0;
}

// Magic line, comments, size line and maximum-value line. The size must be
// positive, no larger than a surface can be and held by the file; a maximum value that is a
// number must be positive (a non-numeric line there is taken as the maximum
// and ignored, as the format always has).
HeaderResult ReadHeader(Stream& s, bool allowScrambled, int32_t& width, int32_t& height) {
    char line[100];
    FILE* f = s.F.get();
    if (!ReadLine(f, line)) return HEADER_BAD_MAGIC;
    if (std::strcmp(line, "P6\n") == 0) s.Scrambled = false;
    else if (allowScrambled && std::strcmp(line, "PX\n") == 0) s.Scrambled = true;
    else return HEADER_BAD_MAGIC;
    s.Reg = LFSR8_START;
    do {
        if (!ReadLine(f, line)) return HEADER_BAD;
    } while (line[0] == '#');
    const char* p = line;
    if (!PositiveNumber(p, width) || (*p != ' ' && *p != '\t') || !PositiveNumber(p, height)) return HEADER_BAD;
    if (width > int32_t(DD_MAX_SURFACE_DIM) || height > int32_t(DD_MAX_SURFACE_DIM)) return HEADER_BAD;
    if (!ReadLine(f, line)) return HEADER_BAD;
    char* end = nullptr;
    const long maxValue = std::strtol(line, &end, 10);
    if (end != line && maxValue <= 0) return HEADER_BAD;
    // Every pixel the header announces must be in the file: a truncated or
    // damaged header never decides how large a surface is made.
    const long at = std::ftell(f);
    if (at < 0 || std::fseek(f, 0, SEEK_END) != 0) return HEADER_BAD;
    const long size = std::ftell(f);
    if (size < at || std::fseek(f, at, SEEK_SET) != 0) return HEADER_BAD;
    if (uint64_t(size - at) < uint64_t(width) * uint64_t(height) * 3) return HEADER_BAD;
    return HEADER_OK;
}

struct Channel {
    uint32_t Shift = 0;
    uint32_t Top = 0;
    uint32_t Divisor = 0;

    explicit Channel(uint32_t mask) {
        if (!mask) return;
        Shift = uint32_t(__builtin_ctz(mask));
        Top = mask >> Shift;
        Divisor = 255 / Top;
    }
    uint32_t Scale(uint8_t b) const {
        if (!Top) return 0;
        return (Divisor ? b / Divisor : b * Top / 255) << Shift;
    }
};

// A format's three colour channels, scaled by table: a division per channel
// and pixel was a third of a full-screen picture's filling.
struct ColourScale {
    uint32_t R[256], G[256], B[256];

    explicit ColourScale(const DDPIXELFORMAT& pf) {
        const Channel r(pf.dwRBitMask), g(pf.dwGBitMask), b(pf.dwBBitMask);
        for (int i = 0; i < 256; ++i) {
            R[i] = r.Scale(uint8_t(i));
            G[i] = g.Scale(uint8_t(i));
            B[i] = b.Scale(uint8_t(i));
        }
    }
    uint32_t operator()(const uint8_t rgb[3]) const { return R[rgb[0]] | G[rgb[1]] | B[rgb[2]]; }
};

void StorePixel(uint8_t* at, uint32_t bits, uint32_t pixel) {
    if (bits == 8) {
        *at = uint8_t(pixel);
    } else if (bits == 16) {
        const uint16_t v = uint16_t(pixel);
        std::memcpy(at, &v, 2);
    } else {
        std::memcpy(at, &pixel, 4);
    }
}

// A row of n pixels (three bytes each) into the surface's row, scaled.
template <typename T>
void StoreRowAs(uint8_t* row, const ColourScale& colour, const uint8_t* rgb, size_t n) {
    for (size_t x = 0; x < n; ++x, rgb += 3) {
        const T v = T(colour(rgb));
        std::memcpy(row + x * sizeof(T), &v, sizeof(T));
    }
}
void StoreRow(uint8_t* row, uint32_t bits, const ColourScale& colour, const uint8_t* rgb, size_t n) {
    if (bits == 8) StoreRowAs<uint8_t>(row, colour, rgb, n);
    else if (bits == 16) StoreRowAs<uint16_t>(row, colour, rgb, n);
    else StoreRowAs<uint32_t>(row, colour, rgb, n);
}

// Fills the locked surface; 0, or the texture error code.
int32_t Fill(const DDSURFACEDESC& locked, Stream& image, Stream* companion, bool blackTransparency, uint32_t* colours,
             int32_t& colourCount) {
    const DDPIXELFORMAT& pf = locked.ddpfPixelFormat;
    const uint32_t width = locked.dwWidth, height = locked.dwHeight;
    auto* base = static_cast<uint8_t*>(locked.lpSurface);
    uint8_t rgb[3];

    if (pf.dwFlags & (DDPF_PALETTEINDEXED8 | DDPF_PALETTEINDEXED4)) {
        const bool eight = pf.dwFlags & DDPF_PALETTEINDEXED8;
        const int32_t size = eight ? 256 : 16;
        for (uint32_t y = 0; y < height; ++y) {
            uint8_t* row = base + size_t(locked.lPitch) * y;
            std::memset(row, 0, eight ? width : (width + 1) / 2);
            for (uint32_t x = 0; x < width; ++x) {
                if (!image.Pixel(rgb)) break;
                const uint32_t colour = uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
                int32_t index = 0;
                while (index < colourCount && colours[index] != colour) ++index;
                if (index == colourCount) {
                    if (colourCount < size) {
                        colours[colourCount++] = colour;
                    } else {
                        index = size - 1;
                        colours[index] = colour;
                    }
                }
                if (eight) row[x] = uint8_t(index);
                else if (x & 1) row[x >> 1] |= uint8_t((index & 15) << 4);
                else row[x >> 1] = uint8_t(index & 15);
            }
        }
        return 0;
    }

    const uint32_t bits = pf.dwRGBBitCount;
    if (bits != 8 && bits != 16 && bits != 32) return TEXREADER_TEXERR_BITCOUNT;
    const ColourScale colour(pf);
    const Channel a(pf.dwRGBAlphaBitMask);
    const bool opacity = pf.dwRGBAlphaBitMask && companion;
    const bool black = pf.dwRGBAlphaBitMask && !opacity && blackTransparency;
    const uint32_t bytes = bits / 8;
    // A row at a time: the file's pixels, then the opacity map's for as many.
    std::vector<uint8_t> line(size_t(width) * 3), alphas(opacity ? size_t(width) * 3 : 0);
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = base + size_t(locked.lPitch) * y;
        std::memset(row, 0, size_t(width) * bytes);
        const size_t got = image.Pixels(line.data(), width);
        if (!opacity && !black) {
            StoreRow(row, bits, colour, line.data(), got);
            continue;
        }
        // A short opacity map leaves the rest transparent.
        const size_t alphaGot = opacity ? companion->Pixels(alphas.data(), got) : 0;
        for (size_t x = 0; x < got; ++x) {
            const uint8_t* px = &line[x * 3];
            uint32_t pixel = colour(px);
            if (opacity) pixel |= a.Scale(x < alphaGot ? alphas[x * 3] : 0);
            else if (px[0] || px[1] || px[2]) pixel |= pf.dwRGBAlphaBitMask;
            StorePixel(row + x * bytes, bits, pixel);
        }
    }
    return 0;
}

void ReportShort(const char* fileName) {
    std::string line = std::string("image file too short, missing pixels left black: ") + fileName + "\n";
    OutputDebugString(line.c_str());
}

// The surface being made, and its 2D table slot (>= 0) to free again when a
// report follows.
struct Target {
    IDirectDrawSurface* Surface = nullptr;
    int32_t Slot = -1;

    void Drop() {
        if (Slot >= 0) Graph2DSurfaceUntrack(Surface);
        Slot = -1;
        if (Surface) Surface->Release();
        Surface = nullptr;
    }
};

// Creates the surface, fills it and, for palettized formats, gives it a palette.
IDirectDrawSurface* Read(IDirectDraw2* ddraw, const char* fileName, const DDSURFACEDESC* format, DWORD caps,
                         Stream& image, Stream* companion, bool black, bool table) {
    DDSURFACEDESC desc = *format;
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    desc.ddsCaps.dwCaps = caps;
    Target t;
    HRESULT hr = ddraw->CreateSurface(&desc, &t.Surface, nullptr);
    CHECK_ERROR(ERRCAT_DIRECTDRAW, hr);
    if (hr != DD_OK) return nullptr;  // (the report does not return)
    if (table) {
        t.Slot = Graph2DSlotTake();
        Surf2DTable[t.Slot] = t.Surface;
    }

    DDSURFACEDESC locked;
    std::memset(&locked, 0, sizeof locked);
    locked.dwSize = sizeof locked;
    hr = t.Surface->Lock(nullptr, &locked, 0, nullptr);
    if (hr != DD_OK) {
        t.Drop();
        CHECK_ERROR(ERRCAT_DIRECTDRAW, hr);
        return nullptr;
    }
    uint32_t colours[256];
    int32_t count = 0;
    const int32_t err = Fill(locked, image, companion, black, colours, count);
    t.Surface->Unlock(nullptr);
    if (err) {
        t.Drop();
        CHECK_ERROR(ERRCAT_TEXTURE, err);
        return nullptr;
    }
    if (image.Short) ReportShort(fileName);
    image.F.reset();
    if (companion) companion->F.reset();

    const DWORD pfFlags = locked.ddpfPixelFormat.dwFlags;
    if (pfFlags & (DDPF_PALETTEINDEXED8 | DDPF_PALETTEINDEXED4)) {
        PALETTEENTRY entries[256];
        for (int32_t i = 0; i < 256; ++i) {
            if (i < count)
                entries[i] = PALETTEENTRY{uint8_t(colours[i] >> 16), uint8_t(colours[i] >> 8), uint8_t(colours[i]), 0};
            else entries[i] = PALETTEENTRY{0, 0, 0, D3DPAL_RESERVED};
        }
        const DWORD palCaps = (pfFlags & DDPF_PALETTEINDEXED8) ? DDPCAPS_8BIT | DDPCAPS_ALLOW256 : DDPCAPS_4BIT;
        IDirectDrawPalette* palette = nullptr;
        hr = ddraw->CreatePalette(palCaps | DDPCAPS_INITIALIZE, entries, &palette, nullptr);
        if (hr != DD_OK) {
            t.Drop();
            CHECK_ERROR(ERRCAT_TEXTURE, TEXERR_PALETTE);
            return nullptr;
        }
        hr = t.Surface->SetPalette(palette);
        if (hr != DD_OK) {
            t.Drop();
            palette->Release();
            CHECK_ERROR(ERRCAT_TEXTURE, TEXERR_ATTACH);
            return nullptr;
        }
        palette->Release();
    }
    return t.Surface;
}

const char* BaseName(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') base = p + 1;
    return base;
}

}  // namespace

IDirectDrawSurface* TextureReadPPM(IDirectDraw2* ddraw, const char* fileName, const DDSURFACEDESC* format,
                                   DWORD extraCaps) {
    Stream image;
    image.F.reset(PlatFileOpen(fileName, "rb"));
    if (!image.F)
        FatalError("fp!=NULL", __FILE_NAME__, __LINE__, "can not find file:", PlatFileOpenDetail(fileName).c_str());

    bool black = false;
    Stream companion;
    std::string companionName;
    const char* base = BaseName(fileName);
    if (base[0] == '_' || (base[0] >= '0' && base[0] <= '9')) {
        if (base[1] == 'T' || base[1] == 't') {
            black = true;
        } else if (base[1] == 'O' || base[1] == 'o') {
            companionName = fileName;
            companionName[size_t(base - fileName)] = 'A';
            companion.F.reset(PlatFileOpen(companionName.c_str(), "rb"));
        }
    }

    int32_t width = 0, height = 0;
    if (ReadHeader(image, true, width, height) != HEADER_OK)
        FatalError("fp==NULL", __FILE_NAME__, __LINE__, "file corrupt:", fileName);
    if (companion.F) {
        int32_t widtha = 0, heighta = 0;
        if (ReadHeader(companion, true, widtha, heighta) != HEADER_OK) {
            CHECK_ERROR(ERRCAT_TEXTURE, TEXERR_CORRUPT);
            return nullptr;
        }
        if (!(widtha == width && heighta == height))
            FatalError("(dwWidtha==dwWidth)&&(dwHeighta==dwHeight)", __FILE_NAME__, __LINE__,
                       "Wrong Dimensions of Transparency Map:", companionName.c_str());
    }
    DDSURFACEDESC desc = *format;
    desc.dwWidth = DWORD(width);
    desc.dwHeight = DWORD(height);
    IDirectDrawSurface* s = Read(ddraw, fileName, &desc, extraCaps | DDSCAPS_TEXTURE, image,
                                 companion.F ? &companion : nullptr, black, false);
    if (companion.Short) ReportShort(companionName.c_str());
    return s;
}

namespace {
// A 2D bitmap file opened and its header read (a corrupt one reported):
// false when it cannot be read.
bool BitmapOpen(const char* fileName, Stream& image, int32_t& width, int32_t& height) {
    image.F.reset(PlatFileOpen(fileName, "rb"));
    if (!image.F) return false;
    if (ReadHeader(image, false, width, height) == HEADER_OK) return true;
    CHECK_ERROR(ERRCAT_TEXTURE, TEXERR_CORRUPT);
    return false;
}
}  // namespace

IDirectDrawSurface* Bitmap2DLoad(IDirectDraw2* ddraw, const char* fileName, const DDSURFACEDESC* format,
                                 DWORD extraCaps) {
    Stream image;
    int32_t width = 0, height = 0;
    if (!BitmapOpen(fileName, image, width, height)) return nullptr;
    DDSURFACEDESC desc = *format;
    desc.dwWidth = DWORD(width);
    desc.dwHeight = DWORD(height);
    return Read(ddraw, fileName, &desc, extraCaps | DDSCAPS_OFFSCREENPLAIN, image, nullptr, false, true);
}

namespace {
// Refills a surface of any size from a file of any size: only the overlap is
// written, each file row read at the file's own length (a larger file never
// writes past the surface; a smaller one leaves the rest as it was). Short
// data leaves the rest of the overlap black. RGB formats only.
int32_t FillOverlap(const DDSURFACEDESC& locked, Stream& image, int32_t fileWidth, int32_t fileHeight) {
    const DDPIXELFORMAT& pf = locked.ddpfPixelFormat;
    const uint32_t bits = pf.dwRGBBitCount;
    if ((pf.dwFlags & (DDPF_PALETTEINDEXED8 | DDPF_PALETTEINDEXED4)) || (bits != 8 && bits != 16 && bits != 32))
        return TEXREADER_TEXERR_BITCOUNT;
    const ColourScale colour(pf);
    const uint32_t bytes = bits / 8;
    const uint32_t width = std::min(uint32_t(fileWidth), locked.dwWidth);
    const uint32_t height = std::min(uint32_t(fileHeight), locked.dwHeight);
    auto* base = static_cast<uint8_t*>(locked.lpSurface);
    std::vector<uint8_t> line(size_t(fileWidth) * 3);
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = base + size_t(locked.lPitch) * y;
        std::memset(row, 0, size_t(width) * bytes);
        const size_t got = image.Pixels(line.data(), size_t(fileWidth));
        StoreRow(row, bits, colour, line.data(), std::min(got, size_t(width)));
    }
    return 0;
}
}  // namespace

bool Bitmap2DRefill(IDirectDrawSurface* surface, const char* fileName) {
    if (!surface) return false;
    Stream image;
    int32_t width = 0, height = 0;
    if (!BitmapOpen(fileName, image, width, height)) return false;
    DDSURFACEDESC locked;
    std::memset(&locked, 0, sizeof locked);
    locked.dwSize = sizeof locked;
    // The surface belongs to its holder: a failed lock is reported, but the
    // surface is not released under it.
    const HRESULT hr = surface->Lock(nullptr, &locked, 0, nullptr);
    if (hr != DD_OK) {
        CHECK_ERROR(ERRCAT_DIRECTDRAW, hr);
        return false;
    }
    const int32_t err = FillOverlap(locked, image, width, height);
    surface->Unlock(nullptr);
    if (err) {
        CHECK_ERROR(ERRCAT_TEXTURE, err);
        return false;
    }
    if (image.Short) ReportShort(fileName);
    return true;
}
