#include "engine/error.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/fatal.h"
#include "engine/settings.h"
#include "engine/winmain.h"
#include "platform/platfile.h"

const char* const LangSuffix[6] = {".ita", ".eng", ".fra", ".ted", ".ola", ".spa"};

namespace {
struct ErrorMapEntry {
    int32_t Record;
    uint32_t Result;
};

// DirectDraw: the order of the result list, with 0x88760246 and 0x88760247
// in swapped order as the tables were written.
const ErrorMapEntry kDirectDrawMap[] = {
    {1, 0x88760005u},    // DDERR_ALREADYINITIALIZED
    {2, 0x8876000Au},    // DDERR_CANNOTATTACHSURFACE
    {3, 0x88760014u},    // DDERR_CANNOTDETACHSURFACE
    {4, 0x88760028u},    // DDERR_CURRENTLYNOTAVAIL
    {5, 0x88760037u},    // DDERR_EXCEPTION
    {6, 0x80004005u},    // DDERR_GENERIC
    {7, 0x8876005Au},    // DDERR_HEIGHTALIGN
    {8, 0x8876005Fu},    // DDERR_INCOMPATIBLEPRIMARY
    {9, 0x88760064u},    // DDERR_INVALIDCAPS
    {10, 0x8876006Eu},   // DDERR_INVALIDCLIPLIST
    {11, 0x88760078u},   // DDERR_INVALIDMODE
    {12, 0x88760082u},   // DDERR_INVALIDOBJECT
    {13, 0x80070057u},   // DDERR_INVALIDPARAMS
    {14, 0x88760091u},   // DDERR_INVALIDPIXELFORMAT
    {15, 0x88760096u},   // DDERR_INVALIDRECT
    {16, 0x887600A0u},   // DDERR_LOCKEDSURFACES
    {17, 0x887600AAu},   // DDERR_NO3D
    {18, 0x887600B4u},   // DDERR_NOALPHAHW
    {19, 0x887600CDu},   // DDERR_NOCLIPLIST
    {20, 0x887600D2u},   // DDERR_NOCOLORCONVHW
    {21, 0x887600D4u},   // DDERR_NOCOOPERATIVELEVELSET
    {22, 0x887600D7u},   // DDERR_NOCOLORKEY
    {23, 0x887600DCu},   // DDERR_NOCOLORKEYHW
    {24, 0x887600DEu},   // DDERR_NODIRECTDRAWSUPPORT
    {25, 0x887600E1u},   // DDERR_NOEXCLUSIVEMODE
    {26, 0x887600E6u},   // DDERR_NOFLIPHW
    {27, 0x887600F0u},   // DDERR_NOGDI
    {28, 0x887600FAu},   // DDERR_NOMIRRORHW
    {29, 0x887600FFu},   // DDERR_NOTFOUND
    {30, 0x88760104u},   // DDERR_NOOVERLAYHW
    {31, 0x88760118u},   // DDERR_NORASTEROPHW
    {32, 0x88760122u},   // DDERR_NOROTATIONHW
    {33, 0x88760136u},   // DDERR_NOSTRETCHHW
    {34, 0x8876013Cu},   // DDERR_NOT4BITCOLOR
    {35, 0x8876013Du},   // DDERR_NOT4BITCOLORINDEX
    {36, 0x88760140u},   // DDERR_NOT8BITCOLOR
    {37, 0x8876014Au},   // DDERR_NOTEXTUREHW
    {38, 0x8876014Fu},   // DDERR_NOVSYNCHW
    {39, 0x88760154u},   // DDERR_NOZBUFFERHW
    {40, 0x8876015Eu},   // DDERR_NOZOVERLAYHW
    {41, 0x88760168u},   // DDERR_OUTOFCAPS
    {42, 0x8007000Eu},   // DDERR_OUTOFMEMORY
    {43, 0x8876017Cu},   // DDERR_OUTOFVIDEOMEMORY
    {44, 0x8876017Eu},   // DDERR_OVERLAYCANTCLIP
    {45, 0x88760180u},   // DDERR_OVERLAYCOLORKEYONLYONEACTIVE
    {46, 0x88760183u},   // DDERR_PALETTEBUSY
    {47, 0x88760190u},   // DDERR_COLORKEYNOTSET
    {48, 0x8876019Au},   // DDERR_SURFACEALREADYATTACHED
    {49, 0x887601A4u},   // DDERR_SURFACEALREADYDEPENDENT
    {50, 0x887601AEu},   // DDERR_SURFACEBUSY
    {51, 0x887601B3u},   // DDERR_CANTLOCKSURFACE
    {52, 0x887601B8u},   // DDERR_SURFACEISOBSCURED
    {53, 0x887601C2u},   // DDERR_SURFACELOST
    {54, 0x887601CCu},   // DDERR_SURFACENOTATTACHED
    {55, 0x887601D6u},   // DDERR_TOOBIGHEIGHT
    {56, 0x887601E0u},   // DDERR_TOOBIGSIZE
    {57, 0x887601EAu},   // DDERR_TOOBIGWIDTH
    {58, 0x80004001u},   // DDERR_UNSUPPORTED
    {59, 0x887601FEu},   // DDERR_UNSUPPORTEDFORMAT
    {60, 0x88760208u},   // DDERR_UNSUPPORTEDMASK
    {61, 0x88760219u},   // DDERR_VERTICALBLANKINPROGRESS
    {62, 0x8876021Cu},   // DDERR_WASSTILLDRAWING
    {63, 0x88760230u},   // DDERR_XALIGN
    {64, 0x88760231u},   // DDERR_INVALIDDIRECTDRAWGUID
    {65, 0x88760232u},   // DDERR_DIRECTDRAWALREADYCREATED
    {66, 0x88760233u},   // DDERR_NODIRECTDRAWHW
    {67, 0x88760234u},   // DDERR_PRIMARYSURFACEALREADYEXISTS
    {68, 0x88760235u},   // DDERR_NOEMULATION
    {69, 0x88760236u},   // DDERR_REGIONTOOSMALL
    {70, 0x88760237u},   // DDERR_CLIPPERISUSINGHWND
    {71, 0x88760238u},   // DDERR_NOCLIPPERATTACHED
    {72, 0x88760239u},   // DDERR_NOHWND
    {73, 0x8876023Au},   // DDERR_HWNDSUBCLASSED
    {74, 0x8876023Bu},   // DDERR_HWNDALREADYSET
    {75, 0x8876023Cu},   // DDERR_NOPALETTEATTACHED
    {76, 0x8876023Du},   // DDERR_NOPALETTEHW
    {77, 0x8876023Eu},   // DDERR_BLTFASTCANTCLIP
    {78, 0x8876023Fu},   // DDERR_NOBLTHW
    {79, 0x88760240u},   // DDERR_NODDROPSHW
    {80, 0x88760241u},   // DDERR_OVERLAYNOTVISIBLE
    {81, 0x88760242u},   // DDERR_NOOVERLAYDEST
    {82, 0x88760243u},   // DDERR_INVALIDPOSITION
    {83, 0x88760244u},   // DDERR_NOTAOVERLAYSURFACE
    {84, 0x88760245u},   // DDERR_EXCLUSIVEMODEALREADYSET
    {85, 0x88760247u},   // DDERR_CANTDUPLICATE
    {86, 0x88760246u},   // DDERR_NOTFLIPPABLE
    {87, 0x88760248u},   // DDERR_NOTLOCKED
    {88, 0x88760249u},   // DDERR_CANTCREATEDC
    {89, 0x8876024Au},   // DDERR_NODC
    {90, 0x8876024Bu},   // DDERR_WRONGMODE
    {91, 0x8876024Cu},   // DDERR_IMPLICITLYCREATED
    {92, 0x8876024Du},   // DDERR_NOTPALETTIZED
    {93, 0x8876024Eu},   // DDERR_UNSUPPORTEDMODE
    {94, 0x8876024Fu},   // DDERR_NOMIPMAPHW
    {95, 0x88760250u},   // DDERR_INVALIDSURFACETYPE
    {96, 0x8876026Cu},   // DDERR_DCALREADYCREATED
    {97, 0x88760280u},   // DDERR_CANTPAGELOCK
    {98, 0x88760294u},   // DDERR_CANTPAGEUNLOCK
    {99, 0x887602A8u},   // DDERR_NOTPAGELOCKED
    {100, 0x800401F0u},  // DDERR_NOTINITIALIZED
};
const ErrorMapEntry kDirect3DMap[] = {
    {1, 0x887602BCu},   // D3DERR_BADMAJORVERSION
    {2, 0x887602BDu},   // D3DERR_BADMINORVERSION
    {3, 0x887602C6u},   // D3DERR_EXECUTE_CREATE_FAILED
    {4, 0x887602C7u},   // D3DERR_EXECUTE_DESTROY_FAILED
    {5, 0x887602C8u},   // D3DERR_EXECUTE_LOCK_FAILED
    {6, 0x887602C9u},   // D3DERR_EXECUTE_UNLOCK_FAILED
    {7, 0x887602CAu},   // D3DERR_EXECUTE_LOCKED
    {8, 0x887602CBu},   // D3DERR_EXECUTE_NOT_LOCKED
    {9, 0x887602CCu},   // D3DERR_EXECUTE_FAILED
    {10, 0x887602CDu},  // D3DERR_EXECUTE_CLIPPED_FAILED
    {11, 0x887602D0u},  // D3DERR_TEXTURE_NO_SUPPORT
    {12, 0x887602D1u},  // D3DERR_TEXTURE_CREATE_FAILED
    {13, 0x887602D2u},  // D3DERR_TEXTURE_DESTROY_FAILED
    {14, 0x887602D3u},  // D3DERR_TEXTURE_LOCK_FAILED
    {15, 0x887602D4u},  // D3DERR_TEXTURE_UNLOCK_FAILED
    {16, 0x887602D5u},  // D3DERR_TEXTURE_LOAD_FAILED
    {17, 0x887602D6u},  // D3DERR_TEXTURE_SWAP_FAILED
    {18, 0x887602D7u},  // D3DERR_TEXTURE_LOCKED
    {19, 0x887602D8u},  // D3DERR_TEXTURE_NOT_LOCKED
    {20, 0x887602D9u},  // D3DERR_TEXTURE_GETSURF_FAILED
    {21, 0x887602DAu},  // D3DERR_MATRIX_CREATE_FAILED
    {22, 0x887602DBu},  // D3DERR_MATRIX_DESTROY_FAILED
    {23, 0x887602DCu},  // D3DERR_MATRIX_SETDATA_FAILED
    {24, 0x887602DDu},  // D3DERR_MATRIX_GETDATA_FAILED
    {25, 0x887602DEu},  // D3DERR_SETVIEWPORTDATA_FAILED
    {26, 0x887602E4u},  // D3DERR_MATERIAL_CREATE_FAILED
    {27, 0x887602E5u},  // D3DERR_MATERIAL_DESTROY_FAILED
    {28, 0x887602E6u},  // D3DERR_MATERIAL_SETDATA_FAILED
    {29, 0x887602E7u},  // D3DERR_MATERIAL_GETDATA_FAILED
    {30, 0x887602EEu},  // D3DERR_LIGHT_SET_FAILED
    {31, 0x887602F8u},  // D3DERR_SCENE_IN_SCENE
    {32, 0x887602F9u},  // D3DERR_SCENE_NOT_IN_SCENE
    {33, 0x887602FAu},  // D3DERR_SCENE_BEGIN_FAILED
    {34, 0x887602FBu},  // D3DERR_SCENE_END_FAILED
};
const ErrorMapEntry kD3DRMMap[] = {
    {1, 0x8876030Du},   // D3DRMERR_BADOBJECT
    {2, 0x8876030Eu},   // D3DRMERR_BADTYPE
    {3, 0x8876030Fu},   // D3DRMERR_BADALLOC
    {4, 0x88760310u},   // D3DRMERR_FACEUSED
    {5, 0x88760311u},   // D3DRMERR_NOTFOUND
    {6, 0x88760312u},   // D3DRMERR_NOTDONEYET
    {7, 0x88760313u},   // D3DRMERR_FILENOTFOUND
    {8, 0x88760314u},   // D3DRMERR_BADFILE
    {9, 0x88760315u},   // D3DRMERR_BADDEVICE
    {10, 0x88760316u},  // D3DRMERR_BADVALUE
    {11, 0x88760317u},  // D3DRMERR_BADMAJORVERSION
    {12, 0x88760318u},  // D3DRMERR_BADMINORVERSION
    {13, 0x88760319u},  // D3DRMERR_UNABLETOEXECUTE
};
const ErrorMapEntry kDirectSoundMap[] = {
    {1, 0x8878000Au},   // DSERR_ALLOCATED
    {2, 0x88780082u},   // DSERR_ALREADYINITIALIZED
    {3, 0x88780064u},   // DSERR_BADFORMAT
    {4, 0x88780096u},   // DSERR_BUFFERLOST
    {5, 0x8878001Eu},   // DSERR_CONTROLUNAVAIL
    {6, 0x80004005u},   // DSERR_GENERIC
    {7, 0x88780032u},   // DSERR_INVALIDCALL
    {8, 0x80070057u},   // DSERR_INVALIDPARAM
    {9, 0x80040110u},   // DSERR_NOAGGREGATION
    {10, 0x88780078u},  // DSERR_NODRIVER
    {11, 0x80004002u},  // DSERR_NOINTERFACE
    {12, 0x887800A0u},  // DSERR_OTHERAPPHASPRIO
    {13, 0x8007000Eu},  // DSERR_OUTOFMEMORY
    {14, 0x88780046u},  // DSERR_PRIOLEVELNEEDED
    {15, 0x887800AAu},  // DSERR_UNINITIALIZED
    {16, 0x80004001u},  // DSERR_UNSUPPORTED
};
const ErrorMapEntry kDirectInputMap[] = {
    {1, 0x00000001u},   // DI_BUFFEROVERFLOW
    {2, 0x00000003u},   // DI_DOWNLOADSKIPPED
    {3, 0x00000004u},   // DI_EFFECTRESTARTED
    {6, 0x00000002u},   // DI_POLLEDDEVICE
    {8, 0x00000008u},   // DI_TRUNCATED
    {9, 0x0000000Cu},   // DI_TRUNCATEDANDRESTARTED
    {10, 0x800700AAu},  // DIERR_ACQUIRED
    {11, 0x800704DFu},  // DIERR_ALREADYINITIALIZED
    {12, 0x80070077u},  // DIERR_BADDRIVERVER
    {13, 0x80070481u},  // DIERR_BETADIRECTINPUTVERSION
    {14, 0x80040201u},  // DIERR_DEVICEFULL
    {15, 0x80040154u},  // DIERR_DEVICENOTREG
    {16, 0x80040208u},  // DIERR_EFFECTPLAYING
    {17, 0x80040204u},  // DIERR_HASEFFECTS
    {18, 0x80004005u},  // DIERR_GENERIC
    {19, 0x80070005u},  // DIERR_HANDLEEXISTS
    {20, 0x80040206u},  // DIERR_INCOMPLETEEFFECT
    {21, 0x8007001Eu},  // DIERR_INPUTLOST
    {22, 0x80070057u},  // DIERR_INVALIDPARAM
    {23, 0x80040202u},  // DIERR_MOREDATA
    {24, 0x80040110u},  // DIERR_NOAGGREGATION
    {25, 0x80004002u},  // DIERR_NOINTERFACE
    {26, 0x8007000Cu},  // DIERR_NOTACQUIRED
    {27, 0x80040207u},  // DIERR_NOTBUFFERED
    {28, 0x80040203u},  // DIERR_NOTDOWNLOADED
    {29, 0x80040205u},  // DIERR_NOTEXCLUSIVEACQUIRED
    {30, 0x80070002u},  // DIERR_NOTFOUND
    {31, 0x80070015u},  // DIERR_NOTINITIALIZED
    {33, 0x8007047Eu},  // DIERR_OLDDIRECTINPUTVERSION
    {35, 0x8007000Eu},  // DIERR_OUTOFMEMORY
    {37, 0x80004001u},  // DIERR_UNSUPPORTED
    {38, 0x8000000Au},  // E_PENDING
};

struct CategoryMap {
    int32_t Category;
    const ErrorMapEntry* Entries;
    size_t Count;
    int32_t Records;
};
template <size_t N>
constexpr CategoryMap Map(int32_t cat, const ErrorMapEntry (&e)[N], int32_t records) {
    return {cat, e, N, records};
}
const CategoryMap kMaps[] = {
    Map(ERRCAT_DIRECTDRAW, kDirectDrawMap, 100),
    Map(ERRCAT_DIRECT3D, kDirect3DMap, 34),
    Map(ERRCAT_D3DRM, kD3DRMMap, 13),
    Map(ERRCAT_DIRECTSOUND, kDirectSoundMap, 16),
    Map(ERRCAT_DIRECTINPUT, kDirectInputMap, 38),
};

// Codes of the program's own texture and video failures: 10, 20, ... give
// records 1, 2, ...
int32_t TensRecord(int32_t result, int32_t records) {
    if (result <= 0 || result % 10 != 0 || result / 10 > records) return 0;
    return result / 10;
}

// Opens the table, finds the record and ends the program with the report.
[[noreturn]] void Report(int32_t category, const char* heading, const char* table, const char* file, int32_t line,
                         int32_t result) {
    char message[256];
    std::string path = std::string(DataRoot) + "\\data\\Tab_Err\\" + (table ? table : "");
    FILE* f = PlatFileOpen(path.c_str(), "r");
    int32_t record = ErrorRecordOf(category, result);
    // A table that cannot be read leaves the report without its message:
    // said, as a menu table that cannot be read is.
    bool said = true;
    if (!f) {
        std::fprintf(stderr, "error table %s cannot be read: %s; the report names no message\n",
                     PlatResolvePath(path.c_str()).c_str(), PlatErrorText(PlatFileOpenError()).c_str());
    } else if (std::fseek(f, 0, SEEK_END) != 0 || std::ftell(f) <= 0) {
        std::fprintf(stderr, "error table %s is empty; the report names no message\n",
                     PlatResolvePath(path.c_str()).c_str());
    } else {
        said = false;
    }
    if (f && record > 0) {
        ErrorTableRead(f, record, message);
        // A table too short for the record, or one whose record is zeros,
        // names nothing either: said, as a table that cannot be read is.
        if (message[0] == 0 && !said)
            std::fprintf(stderr, "error table %s holds no message in record %d; the report names no message\n",
                         PlatResolvePath(path.c_str()).c_str(), int(record));
    } else {
        if (f) std::fclose(f);
        std::snprintf(message, sizeof message, "%s", "Unknown Error");
    }
    char text[1024];
    std::snprintf(text, sizeof text, heading, message, file ? file : "", line);
    ErrorLogAndExit(text);
}
}  // namespace

int32_t ErrorRecordOf(int32_t category, int32_t result) {
    switch (category) {
    case ERRCAT_TEXTURE: return TensRecord(result, 10);
    case ERRCAT_SMACKER: return TensRecord(result, 4);
    default: break;
    }
    for (const CategoryMap& m : kMaps) {
        if (m.Category != category) continue;
        for (size_t i = 0; i < m.Count; ++i)
            if (m.Entries[i].Result == static_cast<uint32_t>(result)) return m.Entries[i].Record;
        return 0;
    }
    // Own error numbers are the record itself; 0 and below name none.
    return result > 0 ? result : 0;
}

int32_t ErrorTableRecords(int32_t category) {
    switch (category) {
    case ERRCAT_TEXTURE: return 10;
    case ERRCAT_SMACKER: return 4;
    default: break;
    }
    for (const CategoryMap& m : kMaps)
        if (m.Category == category) return m.Records;
    return 0;
}

void ErrorTableRead(FILE* table, int32_t n, char* message) {
    message[0] = 0;
    bool ok = n >= 1 && std::fseek(table, static_cast<long>(n - 1) * ERROR_RECORD_SIZE, SEEK_SET) == 0;
    if (ok && std::fread(message, 1, ERROR_RECORD_SIZE, table) == static_cast<size_t>(ERROR_RECORD_SIZE)) {
        // A record always ends with a zero; one written without it is cut
        // at its last byte rather than read past.
        message[ERROR_RECORD_SIZE - 1] = 0;
    } else {
        // A record past the end of the table (or cut short) gives an empty message.
        message[0] = 0;
    }
    std::fclose(table);
}

bool ErrorTableWrite(const std::string& hostPath, const std::vector<std::string>& messages) {
    FILE* f = std::fopen(hostPath.c_str(), "wb");
    if (!f) return false;
    bool ok = true;
    for (const std::string& m : messages) {
        char record[ERROR_RECORD_SIZE] = {};
        std::memcpy(record, m.data(), std::min<size_t>(m.size(), ERROR_RECORD_SIZE - 1));
        ok = std::fwrite(record, 1, sizeof record, f) == sizeof record && ok;
    }
    return std::fclose(f) == 0 && ok;
}

void ErrorReportDirectDraw(const char* table, const char* file, int32_t line, int32_t result, int32_t) {
    Report(ERRCAT_DIRECTDRAW, "DirectDraw Error \n%s\nin file %s\nat line %d", table, file, line, result);
}
void ErrorReportDirect3D(const char* table, const char* file, int32_t line, int32_t result, int32_t) {
    Report(ERRCAT_DIRECT3D, "Direct3D Error \n%s\nin file %s\n alla linea %d", table, file, line, result);
}
void ErrorReportD3DRM(const char* table, const char* file, int32_t line, int32_t result, int32_t) {
    Report(ERRCAT_D3DRM, "Direct3D-RM Error \n%s\nin file %s\n alla linea %d", table, file, line, result);
}
void ErrorReportDirectSound(const char* table, const char* file, int32_t line, int32_t result, int32_t) {
    Report(ERRCAT_DIRECTSOUND, "DirectSound Error \n%s\nin file %s\n alla linea %d", table, file, line, result);
}
void ErrorReportD3DTexture(const char* table, const char* file, int32_t line, int32_t result, int32_t) {
    Report(ERRCAT_TEXTURE, "Direct3D-Texture Error \n%s\nin file %s\n alla linea %d", table, file, line, result);
}
void ErrorReportDirectInput(const char* table, const char* file, int32_t line, int32_t result, int32_t) {
    Report(ERRCAT_DIRECTINPUT, "DirectInput Error \n%s\nin file %s\n alla linea %d", table, file, line, result);
}
void ErrorReportSmacker(const char* table, const char* file, int32_t line, int32_t result, int32_t) {
    Report(ERRCAT_SMACKER, "Smacker Error \n%s\nin file %s\n alla linea %d", table, file, line, result);
}
void ErrorReportOwn(const char* table, const char* file, int32_t line, int32_t result, int32_t) {
    // Any category without a map of its own: the result is the record.
    Report(0, "Our Error \n%s\nin file %s\nat line %d", table, file, line, result);
}

void CheckError(int32_t category, int32_t result, const char* file, int32_t line, int32_t style) {
    if (result == 0) return;
    // DirectInput answers some successful calls with a positive code
    // (buffer overflow, polled device): those are not failures.
    if (category == ERRCAT_DIRECTINPUT && result > 0) return;
    int32_t lang = (LanguageIndex >= 0 && LanguageIndex < 6) ? LanguageIndex : 1;
    char table[64];
    std::snprintf(table, sizeof table, "err%d%s", category, LangSuffix[lang]);
    switch (category) {
    case ERRCAT_DIRECTDRAW: ErrorReportDirectDraw(table, file, line, result, style);
    case ERRCAT_DIRECT3D: ErrorReportDirect3D(table, file, line, result, style);
    case ERRCAT_D3DRM: ErrorReportD3DRM(table, file, line, result, style);
    case ERRCAT_DIRECTSOUND: ErrorReportDirectSound(table, file, line, result, style);
    case ERRCAT_TEXTURE: ErrorReportD3DTexture(table, file, line, result, style);
    case ERRCAT_DIRECTINPUT: ErrorReportDirectInput(table, file, line, result, style);
    case ERRCAT_SMACKER: ErrorReportSmacker(table, file, line, result, style);
    default: ErrorReportOwn(table, file, line, result, style);
    }
}
