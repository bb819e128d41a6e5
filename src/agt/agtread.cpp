// Recursive-descent reader of AGT model files over a line buffer, with one
// AGID registry. Every reported error aborts the load; the partial model is
// freed and AgtLoad answers null.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "agt/agt.h"
#include "platform/platfile.h"

namespace {

// Result codes of the reader steps.
constexpr int R_OK = 0;
constexpr int R_CLOSE = 8;   // a list ended with its closing brace
constexpr int R_END = 18;    // end of input at top level
constexpr int R_ERROR = 22;  // an error was reported

// Errors this reader adds for inputs that used to give wild indices or
// truncated data, or that would exhaust the stack or memory.
constexpr int E_POINT_INDEX = 30;
constexpr int E_POINT_COUNT = 31;
constexpr int E_COUNT = 32;
constexpr int E_NESTING = 33;

// Checked in ReadNode. The limit also bounds the recursion of LinkNode, BakeTree, FreeTree and
// FreeHNode, which follow the same nesting.
constexpr int kMaxNodeDepth = 256;
// Links per registry block; see Register.
constexpr std::size_t kLinkBlock = 4096;
// With fewer polygons left in the array, a block is made only as large as they need.
constexpr int32_t kPolysPerBlock = 1024;
constexpr double kDegToRad = 0.017453292;

// A label's code is its position here plus one, so the order must match enum Label. It also
// decides between names with the same beginning, because ReadLabelText takes the first one that
// fits.
const char* const kLabels[33] = {
    "Objects",         "QuadMesh",      "TriMesh",          "3DPointArray",       "TriangleArray",
    "QuadrangleArray", "NormalArray",   "Polygon",          "PolygonVertex",      "DirectionnalLight",
    "PointLight",      "SpotLight",     "Camera",           "Hierarchy",          "Child",
    "Transform",       "Matrix4X4",     "Matrix3X3",        "ComponentTransform", "Textures",
    "BitmapTexture",   "Animation",     "AnimateParameter", "KeyFrame",           "UserData",
    "UserDataNode",    "AGIDArray",     "ChangeVertex3D",   "SkinMeshUserData",   "SkinBoneUserData",
    "SkinLinkArray",   "SkinMeshArray", "SkinVertexArray"};

// clang-format off
enum Label {
    // Numbered from 1; code 0 means a name that begins no known label.
    L_OBJECTS = 1, L_QUADMESH, L_TRIMESH, L_POINTS, L_TRIANGLES, L_QUADRANGLES, L_NORMALS, L_POLYGON,
    L_POLYVERTEX, L_DIRLIGHT, L_POINTLIGHT, L_SPOTLIGHT, L_CAMERA, L_HIERARCHY, L_CHILD, L_TRANSFORM,
    L_MATRIX4, L_MATRIX3, L_COMPONENT, L_TEXTURES, L_BITMAP, L_ANIMATION, L_PARAMETER, L_KEYFRAME,
    L_USERDATA, L_USERDATANODE, L_AGIDARRAY, L_CHANGEVERTEX, L_SKINMESH, L_SKINBONE, L_SKINLINKS,
    L_SKINMESHES, L_SKINVERTICES
};
// clang-format on

struct AGID {
    // An identifier as written in the file: &0000002A:3 gives id 42 and sub 3, and without the
    // suffix sub is 0.
    uint32_t id;
    uint16_t sub;
};

// What a registered pair names; lookups ask for a kind so that a reference
// to the wrong sort of object never resolves.
enum RegKind { K_NONE, K_MESH, K_TEXTURE, K_NODE, K_CAMERA };

// One entry of the registry's hash chains. The value is owned through the registry only for
// K_TEXTURE; meshes, cameras and nodes are freed through other lists.
struct SLLAGIDLink {
    uint32_t id;
    uint16_t sub;
    int kind;
    void* value;
    SLLAGIDLink* next;
};

// The meshes read so far, newest first. Once a mesh is placed it belongs to the tree, and only
// this link is left to free.
struct SLLMeshAGT {
    uint32_t id;
    uint16_t sub;
    QLLMeshAG* mesh;
    SLLMeshAGT* next;
};

// A hierarchy node as read. It names its mesh by identifier instead of pointing at it, because the
// sections may come in any order; LinkNode resolves the name once the file is read.
struct HMeshAGT {
    // 0 when the node names no mesh; LinkNode then makes an empty node.
    uint32_t meshId;
    uint16_t meshSub;
    // The identifier of the Child list the node stands in; sub is its position in that list.
    uint32_t id;
    uint16_t sub;
    char* name;
    float matrix[9];
    float translation[3];
    int32_t childCount;
    // An owned array of nodes stored by value. ReadChildList may move it when it grows, so do not
    // hold pointers into it across a further list.
    HMeshAGT* children;
};

// A track waiting for its node. The list is linked both ways because LinkNode walks it from the
// oldest end and takes entries out of the middle.
struct PendingTrack {
    uint32_t id;
    uint16_t sub;
    // Null while ReadKeys has not made the track; otherwise owned here until a node takes it.
    TrackAG* param;
    PendingTrack* prev;
    PendingTrack* next;
};

// A camera waiting for its node, which id and sub name.
struct SLLCameraAGT {
    // Set to null when the scene takes the camera over, so that FreeReaderState does not free it
    // too.
    CameraAG* camera;
    uint32_t id;
    uint16_t sub;
    SLLCameraAGT* next;
};

struct SkinVertexAGT {
    // Its sub part becomes the vertex index in ProcessSkinAndBones; the id part is not used there.
    AGID agid;
    float x, y, z;
};
// The vertices of one skinned mesh that a bone moves. The counts in these records cover only what
// was begun or read, so a load that breaks off can still be freed.
struct SkinMeshLinksAGT {
    AGID mesh;
    int32_t vertexCount;
    SkinVertexAGT* vertices;
};
struct SkinLinkAGT {
    AGID node;
    int32_t entryCount;
    SkinMeshLinksAGT* entries;
};
// Skin data as read, with owner and bones as identifiers until the tree exists.
struct PendingSkin {
    AGID owner;
    int32_t boneCount;
    AGID* bones;
    PendingSkin* next;
};
// Bone data as read: links, their mesh entries and the vertices of those, in three nested arrays
// that ScratchFreeSkins takes apart.
struct SLLSkinBoneDataAGT {
    AGID owner;
    int32_t linkCount;
    SkinLinkAGT* links;
    SLLSkinBoneDataAGT* next;
};
struct UserDataAGT {
    char name[9];
    int (*process)();
    UserDataAGT* next;
};

// Small enough that a column in a line fits the int16_t of Reader::col.
constexpr std::size_t kLineMax = 1023;

// The whole state of one load. The destructor frees only the text; the lists on the library heap
// are released by FreeReaderState, which has to run before the reader goes.
struct Reader {
    FILE* file = nullptr;
    // Also the measure ReadCount holds counts against.
    long fileSize = 0;
    // The whole file, read at once; lines are taken from it as a line
    // reader would give them (up to and with the line feed, at most 1023
    // bytes), and never from past its end.
    char* text = nullptr;  // owned; left unzeroed, the read fills it
    std::size_t textSize = 0;
    std::size_t pos = 0;
    // The registry's links, handed out from large blocks that go with the
    // reader: one allocation for thousands of them.
    std::vector<std::vector<SLLAGIDLink>> linkBlocks;
    std::size_t linksLeft = 0;
    char line[kLineMax + 1] = {};  // a line and its terminator
    // Position in line of the next character to read; it may stand on the terminator but not
    // beyond it.
    int16_t col = 0;
    // Counts the pieces NextLine hands out, so a line longer than 1023 bytes counts more than once
    // in error positions.
    int lineCount = 0;
    // Open braces. It tells an end of input inside a section, which is an error, from one between
    // sections, which ends the file normally.
    int depth = 0;
    // Hash chains by the low 13 bits of the id.
    SLLAGIDLink* buckets[8192] = {};
    SLLMeshAGT* meshes = nullptr;
    int32_t rootCount = 0;
    HMeshAGT* roots = nullptr;
    PendingTrack* tracks = nullptr;
    // The starting values are chosen so that the first key seen replaces firstFrame; 0x7FFFFFFF
    // means no key was read, and LinkScene turns it into 0.
    int32_t frameTotal = 0, firstFrame = 0x7FFFFFFF, lastFrame = 0;
    SLLCameraAGT* cameras = nullptr;
    UserDataAGT* userData = nullptr;
    PendingSkin* skins = nullptr;
    SLLSkinBoneDataAGT* bones = nullptr;
    // Nesting of Child lists, separate from the brace count in depth.
    int nodeDepth = 0;
    // Without an Objects section AgtLoad gives no scene.
    bool hadObjects = false;
    // Without a Hierarchy section LinkScene makes a root of each mesh.
    bool hadHierarchy = false;

    Reader() = default;
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader() { delete[] text; }
};

// Points at the Reader on AgtLoad's stack while a load runs and is null otherwise. The functions
// below use it without a test, and only one load can run at a time.
Reader* R = nullptr;

// ---------------------------------------------------------------- errors

int AgtError(int code, ...) {
    // Prints the report and answers R_ERROR, so a step can return the call directly. The variable
    // arguments must have the types the case for that code reads.
    va_list ap;
    va_start(ap, code);
    std::printf("Error at line %i:%i ", R->lineCount, R->col + 1);
    switch (code) {
    case 1: std::printf("couldn't open the file %s", va_arg(ap, const char*)); break;
    case 2: std::printf("name %s is an invalid header", va_arg(ap, const char*)); break;
    case 3: std::printf("unsupported version of AGT file"); break;
    case 4: {
        int l = va_arg(ap, int);
        // An unknown label has code 0 and is printed as an empty name.
        std::printf("the label @%s cannot be used in this section", (l >= 1 && l <= 33) ? kLabels[l - 1] : "");
        break;
    }
    case 5: std::printf("couldn't allocate memory for%s", va_arg(ap, const char*)); break;
    case 6: std::printf("couldn't read the next line. EOF maybe present in the line"); break;
    case 7: std::printf("invalid comment. Expecting another /"); break;
    case 8: std::printf("unexpected token. Expecting %c", va_arg(ap, int)); break;
    case 9: std::printf("invalid float number %s", va_arg(ap, const char*)); break;
    case 10: std::printf("unexpected token. Expecting number digit or :, but received %c", va_arg(ap, int)); break;
    case 11: {
        unsigned id = va_arg(ap, unsigned);
        int sub = va_arg(ap, int);
        std::printf("duplicate AGID &%08X", id);
        if (sub != 0) std::printf(":%d", sub);
        break;
    }
    case 12: std::printf("invalid AGID &%s", va_arg(ap, const char*)); break;
    case 13: std::printf("label @%s too long. Probably invalid", va_arg(ap, const char*)); break;
    case 14: std::printf("cannot extract transform matrix and translate vector properly"); break;
    case 15: std::printf("name too long. Limit to 512 characters"); break;
    case 16: std::printf("name no terminated by }"); break;
    case 17: std::printf("invalid name - names must be enclosed in braces"); break;
    case E_POINT_INDEX: std::printf("point index %d outside the mesh", va_arg(ap, int)); break;
    case E_POINT_COUNT: std::printf("point count %d above 65535", va_arg(ap, int)); break;
    case E_COUNT: std::printf("count %d out of range", va_arg(ap, int)); break;
    case E_NESTING: std::printf("hierarchy nested deeper than %d levels", kMaxNodeDepth); break;
    default: break;
    }
    std::printf(".\n");
    std::fflush(stdout);
    va_end(ap);
    return R_ERROR;
}

template <typename T>
T* Alloc(std::size_t count = 1) {
    // A count of 0 still asks for one element, so that null means a failure and not an empty
    // array. The block comes zeroed, which many callers rely on.
    return static_cast<T*>(AgtAlloc(count ? count : 1, sizeof(T)));
}

// Null when the heap is exhausted; the caller frees the copy.
char* HeapStrdup(const char* s) {
    std::size_t n = std::strlen(s);
    char* p = static_cast<char*>(AgtAlloc(n + 1, 1));
    if (p) std::memcpy(p, s, n + 1);
    return p;
}

// ---------------------------------------------------------------- lexer

bool IsSep(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\0'; }

// Reads the next line; false at the end of the file.
bool NextLine() {
    // Reset even at the end of the file, so that Cur() then gives the terminator.
    R->col = 0;
    const std::size_t left = R->textSize - R->pos;
    if (left == 0) {
        R->line[0] = '\0';
        return false;
    }
    const char* from = R->text + R->pos;
    // A line longer than 1023 bytes is handed out in pieces, and a token across the cut is seen as
    // two.
    const std::size_t most = std::min(left, kLineMax);
    const auto* feed = static_cast<const char*>(std::memchr(from, '\n', most));
    const std::size_t n = feed ? std::size_t(feed - from) + 1 : most;
    std::memcpy(R->line, from, n);
    R->line[n] = '\0';
    R->pos += n;
    ++R->lineCount;
    return true;
}

char Cur() { return R->line[R->col]; }

// Skips separators and comments, reading further lines as needed.
int SkipSeps() {
    for (;;) {
        // Scanned in locals: a store through the reader would make every
        // character's read go back to it.
        const char* line = R->line;
        int col = R->col;
        char c;
        while ((c = line[col]) == ' ' || c == '\r' || c == '\n') ++col;
        R->col = int16_t(col);
        // A single slash is enough to drop the rest of the line.
        if (c != '\0' && c != '/') return R_OK;
        if (!NextLine()) return R->depth != 0 ? AgtError(6) : R_END;
    }
}

// Skips separators, then takes exactly one character and keeps the brace count. Braces read by
// other means have to adjust depth themselves.
int Expect(char want) {
    if (int r = SkipSeps()) return r;
    if (Cur() != want) return AgtError(8, int(want));
    ++R->col;
    if (want == '{') ++R->depth;
    if (want == '}') --R->depth;
    return R_OK;
}

// Next entry of a list: a label (code in *code) or the list's closing brace.
int NextLabelOrClose(int* code, char* text = nullptr);

// Matches by prefix, so labels may be shortened: "Tri" gives TriMesh (3) and "Tria" TriangleArray
// (5), while "SkinMesh" gives SkinMeshUserData (29), which stands before SkinMeshArray.
int ReadLabelText(int* code, char* out) {
    // At '@'; the name is gathered in locals.
    const char* line = R->line;
    int col = R->col + 1;
    char text[32];
    int n = 0;
    // Only a separator ends the name, so a brace directly behind it would become part of the name.
    for (char c; !IsSep(c = line[col]); ++col) {
        // Names of up to 24 characters pass, which leaves room in text for the terminator.
        if (n >= 24) {
            R->col = int16_t(col);
            text[n] = '\0';
            return AgtError(13, text);
        }
        text[n++] = c;
    }
    R->col = int16_t(col);
    text[n] = '\0';
    *code = 0;
    // The first label the name begins (its first letter decides most).
    if (n > 0)
        for (int i = 0; i < 33; ++i)
            if (kLabels[i][0] == text[0] && std::strncmp(kLabels[i], text, std::size_t(n)) == 0) {
                *code = i + 1;
                break;
            }
    if (out) std::memcpy(out, text, std::size_t(n) + 1);
    return R_OK;
}

// The step of the list loops. On R_CLOSE the brace is already taken and counted, so the caller
// must not expect it again.
int NextLabelOrClose(int* code, char* text) {
    if (int r = SkipSeps()) return r;
    if (Cur() == '}') {
        ++R->col;
        --R->depth;
        return R_CLOSE;
    }
    if (Cur() != '@') return AgtError(8, int('@'));
    return ReadLabelText(code, text);
}

int ExpectLabel(int want) {
    int code = 0;
    if (int r = SkipSeps()) return r;
    if (Cur() != '@') return AgtError(8, int('@'));
    if (int r = ReadLabelText(&code, nullptr)) return r;
    // A shortened name can give another code than the one wanted, if an earlier label begins the
    // same way.
    if (code != want) return AgtError(4, code);
    return R_OK;
}

// Skips to the next "{" and past its matching "}".
int SkipBlock() {
    // Nesting is counted here and not in Reader::depth, which is the same before and after a whole
    // block. For "&0000002A { a { b } }" the level goes 1, 2, 1, 0. Comments are not recognised,
    // so braces inside them count.
    int level = 0;
    for (;;) {
        char c = Cur();
        if (c == '\0') {
            // Which brace the report asks for depends on whether the block had begun.
            if (!NextLine()) return AgtError(8, int(level == 0 ? '{' : '}'));
            continue;
        }
        // A byte of 0xFF is treated like the end of the input.
        if (uint8_t(c) == 0xFF) return AgtError(8, int(level == 0 ? '{' : '}'));
        ++R->col;
        if (c == '{') ++level;
        else if (c == '}' && level > 0 && --level == 0) return R_OK;
    }
}

// How many decimal digits, at most eight, lead the text at p, and their
// value. Eight means the digits may go on.
int LeadingDigits(const char* p, uint32_t* value) {
    int n = 0;
    uint32_t v = 0;
    // The unsigned subtraction turns characters below '0' into large numbers, so one comparison
    // finds the digits, and the terminator ends the loop. "12a" gives 2 digits and the value 12.
    for (unsigned d; n < 8 && (d = unsigned(p[n] - '0')) < 10; ++n) v = v * 10 + d;
    *value = v;
    return n;
}

// Integers: kind 'C' byte, 'S' short (ended by a separator or "}", consumed),
// 'L' long, 'F' frame total (":L" and one more character, no sign).
int ReadInt(char kind, int32_t* out) {
    if (int r = SkipSeps()) return r;
    const char* line = R->line;
    int col = R->col;
    // The common case, an optional minus and up to seven digits with their
    // ending, in one tight loop; the rest (and every error) goes through the
    // full scan below, which reads the same value.
    if (kind != 'F') {
        const char* p = line + col;
        const bool minus = *p == '-';
        p += minus;
        uint32_t digits;
        const int count = LeadingDigits(p, &digits);
        auto v = int32_t(digits);
        p += count;
        const char end = *p;
        // Seven digits give at most 9999999, so nothing can overflow here. Eight may be the start
        // of a longer number and are left to the full scan.
        if (count > 0 && count < 8) {
            bool taken;
            if (kind == 'S') {
                taken = IsSep(end) || end == '}';
                // The ending is consumed, but a terminator is not stepped over, so the column
                // stays inside the line.
                p += taken && end != '\0';
            } else {
                // p[1] is looked at only when *p is a colon, so it is at worst the terminator.
                taken = end == ':' && p[1] == kind;
                p += 2 * taken;
            }
            if (taken) {
                if (minus) v = -v;
                // Bytes wrap into the signed range: 200 becomes -56. ReadPolygon converts back to
                // uint8_t and has 200 again.
                if (kind == 'C') v = int8_t(uint8_t(v));
                if (kind == 'S') v = int16_t(uint16_t(v));
                R->col = int16_t(p - line);
                *out = v;
                return R_OK;
            }
        }
    }
    // Scanned in place: an optional sign and at most eleven characters in
    // all, so the value cannot overflow.
    int n = 0;
    long long v = 0;
    bool negative = false;
    const bool sign = kind != 'F';
    for (;;) {
        const char c = line[col];
        // Digits, the common case, first: then the rest of the checks.
        if (unsigned(c - '0') < 10) {
            // Eleven digits are at most 99999999999, which a long long holds; the clamp at the end
            // brings the value into 32 bits.
            if (n >= 11) {
                R->col = int16_t(col);
                return AgtError(10, int(c));
            }
            v = v * 10 + (c - '0');
            ++n;
            ++col;
            continue;
        }
        // A sign counts only as the very first character, and not for a frame total.
        const bool lead = n == 0 && sign && (c == '-' || c == '+');
        if (kind == 'S' && (IsSep(c) || c == '}') && n > 0) {
            if (c != '\0') ++col;
            break;
        }
        // The colon is left in place; the code after the loop takes it together with the letter.
        if (kind != 'S' && c == ':' && n > 0) break;
        if (!lead) {
            R->col = int16_t(col);
            return AgtError(10, int(c));
        }
        negative = c == '-';
        ++n;
        ++col;
    }
    R->col = int16_t(col);
    if (kind != 'S') {
        ++R->col;  // ':'
        char letter = kind == 'F' ? 'L' : kind;
        if (Cur() != letter) return AgtError(8, int(letter));
        ++R->col;
        // The frame total has one more character after its letter. It is skipped whatever it is,
        // but it must be on the same line.
        if (kind == 'F') {
            if (Cur() == '\0') return AgtError(8, int('L'));
            ++R->col;
        }
    }
    // The sign goes first, then the clamp, then the narrowing: 99999999999 as 'L' gives
    // 2147483647.
    if (negative) v = -v;
    if (v > INT32_MAX) v = INT32_MAX;
    if (v < INT32_MIN) v = INT32_MIN;
    if (kind == 'C') v = int8_t(uint8_t(v));
    if (kind == 'S') v = int16_t(uint16_t(v));
    *out = int32_t(v);
    return R_OK;
}

int ReadLong(int32_t* out) { return ReadInt('L', out); }

// A count of elements each of which takes at least two bytes of the file.
int ReadCount(int32_t* out) {
    if (int r = ReadLong(out)) return r;
    if (*out < 0 || *out > R->fileSize / 2) return AgtError(E_COUNT, *out);
    return R_OK;
}

// Powers of ten that are exact in double precision.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The fast conversion of up to fifteen digits scaled down by 10^scale; false
// where it cannot decide.
bool FastDecimal(uint64_t mantissa, int scale, bool negative, float* out) {
    // The table ends at 10^22, the largest power of ten a double holds exactly.
    if (scale > 22) return false;
    const double q = double(mantissa) / kPow10[scale];  // both exact: one rounding
    // Handled apart because zero lies below the range test that follows; the sign is kept, so "-0"
    // gives -0.0f.
    if (q == 0.0) {
        *out = negative ? -0.0f : 0.0f;
        return true;
    }
    // Outside the normal range of a float the distance between neighbours differs, so the bit test
    // below would not hold.
    if (!(q >= 0x1p-126 && q < 0x1.fffffep127)) return false;
    uint64_t bits;
    std::memcpy(&bits, &q, sizeof bits);
    // A double has 52 fraction bits and a float 23, so 29 bits are dropped. The value half in them
    // is the midpoint between two floats.
    const uint64_t low = bits & ((uint64_t{1} << 29) - 1), half = uint64_t{1} << 28;
    // Refuses half - 1, half and half + 1. The division may be off by up to half a step, so near
    // the midpoint the second rounding could go the wrong way.
    if (!(low + 1 < half || low > half + 1)) return false;
    const auto v = float(q);
    *out = negative ? -v : v;
    return true;
}

// Decimal text to float, rounded as the C library rounds. A value of at
// most fifteen digits with a small power of ten is one exact division or
// multiplication in double precision, correctly rounded; rounding that to
// float is the correct rounding too unless the double lies within a step of
// a point halfway between two floats. Those, the ones with an exponent and
// anything out of the normal range go to the library.
float DecimalToFloat(const char* text, int n) {
    // The caller passes at most 49 characters, which is what the copy buffer at the end relies on.
    int i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') negative = text[i++] == '-';
    uint64_t mantissa = 0;
    int digits = 0, scale = 0;
    bool any = false, dot = false, simple = true;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            any = true;
            // Leading zeros use up none of the fifteen digits. "0.005" gives mantissa 5 and scale
            // 3, so 5 / 1000.
            if (mantissa == 0 && c == '0') {
                if (dot) ++scale;  // leading zeros after the point only scale
                continue;
            }
            if (++digits > 15) {
                simple = false;
                break;
            }
            mantissa = mantissa * 10 + uint64_t(c - '0');
            if (dot) ++scale;
        } else if (c == '.') {
            dot = true;
        } else {
            simple = false;  // an exponent
            break;
        }
    }
    float fast;
    if (simple && any && FastDecimal(mantissa, scale, negative, &fast)) return fast;
    // What the fast conversion does not take (a leading +, a lone sign or
    // point, a value out of range) goes to the C library.
    const char* first = text[0] == '+' ? text + 1 : text;
    // from_chars takes no leading plus, hence the shifted start.
    float v;
    const auto [end, ec] = std::from_chars(first, text + n, v);
    if (ec == std::errc() && end != first) return v;
    // Reached when the value is out of range or there is no number; strtof then gives infinity, a
    // tiny value or zero instead of an error.
    char copy[64];
    std::memcpy(copy, text, std::size_t(n));
    copy[n] = '\0';
    return std::strtof(copy, nullptr);
}

// Reports a bad number: code 10 for an unexpected character, 9 with the
// text read so far otherwise. Kept out of line so the scan below keeps its
// values in registers.
[[gnu::noinline]] int FloatError(const char* line, int start, int col, int n, int code, int arg) {
    R->col = int16_t(col);
    if (code == 10) return AgtError(10, arg);
    char text[64];
    // The scan stops at 49 characters, so the text and its terminator fit.
    std::memcpy(text, line + start, std::size_t(n));
    text[n] = '\0';
    return AgtError(9, text);
}

// Reads one number up to a separator or closing brace and leaves that character in place, so that
// a following Expect('}') finds it.
int ReadFloat(float* out) {
    if (int r = SkipSeps()) return r;
    // Scanned in place, once: the checks and the common plain decimal's
    // digits together; the text is copied out only for a report.
    const char* line = R->line;
    const int start = R->col;
    // The common plain decimal ("-12.375") of at most fifteen digits, in two
    // tight loops; whatever they do not take goes through the full scan.
    {
        const char* p = line + start;
        const bool minus = *p == '-';
        p += minus;
        uint32_t chunk;
        int count = LeadingDigits(p, &chunk);
        uint64_t m = chunk;
        p += count;
        int fraction = 0;
        // Eight digits before the point may go on, so those numbers are left to the full scan.
        if (count < 8 && *p == '.') {
            ++p;
            // Eight digits at a time, until fewer come or too many have.
            for (int got = 8; got == 8 && count <= 15;) {
                got = LeadingDigits(p, &chunk);
                // "-12.375" starts with m = 12; the fraction gives got = 3 and 375, so m = 12 *
                // 1000 + 375 = 12375, to be divided by 10^3. With more than fifteen digits m may
                // wrap, but the test on count then discards it.
                m = m * uint64_t(kPow10[got]) + chunk;
                p += got;
                count += got;
                fraction += got;
            }
        }
        // FastDecimal may still refuse a value near a midpoint; nothing has been stored in the
        // reader then, and the full scan starts again from the same column.
        if (count > 0 && count <= 15 && (IsSep(*p) || *p == '}') && FastDecimal(m, fraction, minus, out)) {
            R->col = int16_t(p - line);
            return R_OK;
        }
    }
    int col = start, n = 0;
    bool dot = false, exp = false;
    // The value as DecimalToFloat's fast conversion reads it.
    uint64_t mantissa = 0;
    int digits = 0, scale = 0;
    bool any = false, simple = true, negative = false;
    for (;; ++n, ++col) {
        const char c = line[col];
        // Digits, the common case, are told apart before the separators.
        const auto d = unsigned(c - '0');
        if (d < 10) {
            if (simple) {
                any = true;
                if (mantissa == 0 && d == 0) {
                    // dot is 0 or 1, so only digits behind the point add to the scale.
                    scale += dot;
                } else if (++digits > 15) {
                    // From here the digits are only checked, not summed; DecimalToFloat reads the
                    // text again.
                    simple = false;
                } else {
                    mantissa = mantissa * 10 + d;
                    scale += dot;
                }
            }
        } else if (IsSep(c) || c == '}') {
            break;
        } else if (c == '.') {
            // A second point, or a point inside the exponent, is an error.
            if (dot || exp) return FloatError(line, start, col, n, 9, 0);
            dot = true;
        } else if (c == 'e' || c == 'E') {
            if (exp) return FloatError(line, start, col, n, 9, 0);
            exp = true;
            simple = false;
        } else if (c == '-' || c == '+') {
            // A sign is allowed as the first character or directly after the exponent letter.
            if (n == 0) negative = c == '-';
            else if (line[col - 1] != 'e' && line[col - 1] != 'E') return FloatError(line, start, col, n, 10, int(c));
        } else {
            return FloatError(line, start, col, n, 10, int(c));
        }
        // Limits a number to 49 characters, which the fixed buffers of FloatError and
        // DecimalToFloat need.
        if (n >= 49) return FloatError(line, start, col, n, 9, 0);
    }
    R->col = int16_t(col);
    // The number was empty, for instance a closing brace where a value should stand.
    if (n == 0) return AgtError(10, int(Cur()));
    if (!(simple && any && FastDecimal(mantissa, scale, negative, out))) *out = DecimalToFloat(line + start, n);
    return R_OK;
}

// Form: "{ x y z }". A failure leaves the point partly filled.
int ReadPoint(Point3AG* p) {
    if (int r = Expect('{')) return r;
    if (int r = ReadFloat(&p->x)) return r;
    if (int r = ReadFloat(&p->y)) return r;
    if (int r = ReadFloat(&p->z)) return r;
    return Expect('}');
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Reads "&" with eight hexadecimal digits and an optional ":sub". It does not touch the registry,
// so it suits references; definitions go through ReadRegistered.
int ReadAGID(AGID* a) {
    if (int r = Expect('&')) return r;
    // Gathered in locals, as the numbers are.
    const char* line = R->line;
    int col = R->col;
    char text[16];
    int n = 0;
    for (char c; n < 8 && !IsSep(c = line[col]) && c != ':' && c != '}'; ++col) text[n++] = c;
    R->col = int16_t(col);
    text[n] = '\0';
    // Fewer than eight characters, or a character that is no hex digit, is an error; shorter forms
    // are not padded.
    bool ok = n == 8;
    for (int i = 0; ok && i < 8; ++i) ok = IsHex(text[i]);
    if (!ok) return AgtError(12, text);
    uint32_t id = 0;
    for (int i = 0; i < 8; ++i) {
        const char c = text[i];
        // Setting bit 0x20 makes a letter lower case, so 'F' and 'f' both give 15: "0000001F" is
        // 31.
        id = id << 4 | uint32_t(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    a->id = id;
    a->sub = 0;
    if (Cur() == ':') {
        ++R->col;
        int32_t sub;
        if (int r = ReadInt('S', &sub)) return r;
        // ReadInt wraps to a signed short and the cast undoes that: 40000 becomes -25536 and then
        // 40000 again.
        a->sub = uint16_t(sub);
    }
    return R_OK;
}

// ---------------------------------------------------------------- registry

SLLAGIDLink* Find(uint32_t id, uint16_t sub) {
    for (SLLAGIDLink* l = R->buckets[id & 0x1FFF]; l; l = l->next)
        if (l->id == id && l->sub == sub) return l;
    return nullptr;
}

// Id 0 stands for no reference. An entry of another kind answers null as well, so the casts at the
// callers fit the object.
void* Resolve(uint32_t id, uint16_t sub, int kind) {
    if (id == 0) return nullptr;
    SLLAGIDLink* l = Find(id, sub);
    return (l && l->kind == kind) ? l->value : nullptr;
}

// Adds a pair, or reports a duplicate. Hierarchy nodes pass replace, because they are entered
// twice: without a value when read and with the scene node when linked.
int Register(AGID a, int kind, void* value, bool replace = false) {
    // Walks to the end of the chain, checking for the pair on the way; tail is then the place
    // where the new link is hung.
    SLLAGIDLink** tail = &R->buckets[a.id & 0x1FFF];
    for (; *tail; tail = &(*tail)->next) {
        SLLAGIDLink* l = *tail;
        if (l->id == a.id && l->sub == a.sub) {
            if (!replace) return AgtError(11, unsigned(a.id), int(a.sub));
            l->kind = kind;
            l->value = value;
            return R_OK;
        }
    }
    if (R->linksLeft == 0) {
        // A full block is left alone and a new one added. When the outer vector grows, the inner
        // ones move with their storage, so pointers to links stay valid.
        R->linkBlocks.emplace_back(kLinkBlock);
        R->linksLeft = kLinkBlock;
    }
    // The first link taken from a fresh block has index 0, the last kLinkBlock - 1.
    SLLAGIDLink* l = &R->linkBlocks.back()[kLinkBlock - R->linksLeft--];
    *l = {a.id, a.sub, kind, value, nullptr};
    *tail = l;
    return R_OK;
}

// With K_NONE the identifier is entered only to catch duplicates; Resolve is not asked for that
// kind.
int ReadRegistered(int kind = K_NONE, void* value = nullptr, AGID* out = nullptr) {
    AGID a;
    if (int r = ReadAGID(&a)) return r;
    if (out) *out = a;
    return Register(a, kind, value);
}

// ---------------------------------------------------------------- names

int ReadName(char** out) {
    if (int r = SkipSeps()) return r;
    if (Cur() != '{') return AgtError(17);
    ++R->col;
    int start = R->col, n = 0;
    for (;;) {
        char c = Cur();
        if (c == '}') break;
        // A name has to close on the line it begins on.
        if (c == '\n' || c == '\r' || c == '\0') return AgtError(16);
        // The longest name accepted has 511 characters.
        if (++n >= 512) return AgtError(15);
        ++R->col;
    }
    // One byte more than the name; the zeroed block supplies the terminator.
    char* s = static_cast<char*>(AgtAlloc(std::size_t(n) + 1, 1));
    if (!s) return AgtError(5, " name");
    std::memcpy(s, R->line + start, std::size_t(n));
    ++R->col;
    *out = s;
    return R_OK;
}

// ---------------------------------------------------------------- freeing

void FreeMesh(QLLMeshAG* m) {
    // Frees a mesh with what it owns, but not its children or siblings. It also takes a half-read
    // mesh, since the lists and counts cover only what exists.
    if (!m) return;
    AgtFree(m->name);
    AgtFree(m->points);
    for (SLLVector3AG* v = m->normals; v;) {
        SLLVector3AG* n = v->next;
        AgtFree(v);
        v = n;
    }
    for (SLLTextureAG* t = m->textures; t;) {
        SLLTextureAG* n = t->next;
        AgtFree(t->name);
        AgtFree(t);
        t = n;
    }
    for (int i = 0; i < m->polygonCount; ++i)
        if (!m->polygons[i].sharesVertices) AgtFree(m->polygons[i].vertices);
    AgtFree(m->polygons);
    for (TrackAG* t = m->tracks; t;) {
        TrackAG* n = t->next;
        TrackFree(t);
        t = n;
    }
    for (UserData* u = m->userData; u;) {
        UserData* n = u->next;
        // The data belongs to the entry, and only its own freeOp knows how to take it apart.
        if (u->freeOp) u->freeOp(u->data);
        AgtFree(u->name);
        AgtFree(u);
        u = n;
    }
    AgtFree(m);
}

// Frees a scene subtree: children recursively, siblings in a loop.
void FreeTree(QLLMeshAG* m) {
    while (m) {
        // Taken before FreeMesh, after which m can no longer be read.
        QLLMeshAG* next = m->next;
        FreeTree(m->child);
        FreeMesh(m);
        m = next;
    }
}

void FreeHNode(HMeshAGT* h) {
    // Frees what the node holds but not the node itself, which lies in the array of its parent or
    // in the roots.
    for (int i = 0; i < h->childCount; ++i) FreeHNode(&h->children[i]);
    AgtFree(h->children);
    AgtFree(h->name);
}

// ---------------------------------------------------------------- Objects

int ReadPointArray(QLLMeshAG* m) {
    if (int r = ReadRegistered()) return r;
    int32_t count;
    if (int r = ReadLong(&count)) return r;
    // pointCount has sixteen bits, so a larger count would be cut without notice.
    if (count > 65535) return AgtError(E_POINT_COUNT, count);
    if (count < 0 || count > R->fileSize / 2) return AgtError(E_COUNT, count);
    auto* pts = Alloc<Point3AG>(std::size_t(count));
    if (!pts) return AgtError(5, " Point3AG array");
    // A second point array replaces the first. The old one goes only after the new one exists, so
    // the mesh has valid points even when the allocation fails.
    AgtFree(m->points);
    m->points = pts;
    // Set before the points are read: the array is zeroed, so points not reached by a failed read
    // are (0, 0, 0).
    m->pointCount = uint16_t(count);
    if (int r = Expect('{')) return r;
    for (int i = 0; i < count; ++i)
        if (int r = ReadPoint(&pts[i])) return r;
    return Expect('}');
}

int ReadNormalArray(QLLMeshAG* m) {
    if (int r = ReadRegistered()) return r;
    int32_t count;
    if (int r = ReadCount(&count)) return r;
    if (int r = Expect('{')) return r;
    // A further normal array is appended, so normal indices count through the arrays of a mesh in
    // file order.
    SLLVector3AG** tail = &m->normals;
    while (*tail) tail = &(*tail)->next;
    for (int i = 0; i < count; ++i) {
        Point3AG p;
        if (int r = ReadPoint(&p)) return r;
        auto* v = Alloc<SLLVector3AG>();
        if (!v) return AgtError(5, " SLLVector3AG");
        v->x = p.x;
        v->y = p.y;
        v->z = p.z;
        *tail = v;
        tail = &v->next;
    }
    return Expect('}');
}

// The vertices of the polygons of one array come from blocks shared by up
// to kPolysPerBlock polygons; the first polygon of a block owns it.
struct VertexBlock {
    PolyVert3AG* next = nullptr;
    int32_t left = 0;  // vertices
};

// Reads one polygon with exactly want vertices. polysLeft counts the polygons still to come in the
// array, this one included, and sets the size of a new block.
int ReadPolygon(SLLPolygon3AG* p, int want, VertexBlock& block, int32_t polysLeft) {
    if (int r = Expect('{')) return r;
    if (int r = ExpectLabel(L_POLYVERTEX)) return r;
    if (int r = ReadRegistered()) return r;
    int32_t n;
    if (int r = ReadLong(&n)) return r;
    if (n != want) return AgtError(8, int('0' + want));
    // The vertex count is the same throughout an array, so a block comes out even. 2500 triangles
    // take blocks for 1024, 1024 and 452 polygons, owned by polygons 0, 1024 and 2048.
    if (block.left < n) {
        const int32_t polys = polysLeft < kPolysPerBlock ? polysLeft : kPolysPerBlock;
        block.next = Alloc<PolyVert3AG>(std::size_t(polys) * std::size_t(n));
        block.left = block.next ? polys * n : 0;
        if (!block.next) return AgtError(5, " PolyVert3AG array");
        p->sharesVertices = 0;
    } else {
        p->sharesVertices = 1;
    }
    // Set before the vertices are read, so a polygon that fails halfway still leads FreeMesh to
    // the block.
    p->vertices = block.next;
    block.next += n;
    block.left -= n;
    p->vertexCount = uint16_t(n);
    if (int r = Expect('{')) return r;
    for (int i = 0; i < n; ++i) {
        PolyVert3AG* v = &p->vertices[i];
        int32_t c;
        if (int r = Expect('{')) return r;
        if (int r = ReadLong(&v->point)) return r;
        if (int r = ReadLong(&v->normalIndex)) return r;
        if (int r = Expect('{')) return r;
        if (int r = ReadInt('C', &c)) return r;
        v->r = uint8_t(c);
        if (int r = ReadInt('C', &c)) return r;
        v->g = uint8_t(c);
        if (int r = ReadInt('C', &c)) return r;
        v->b = uint8_t(c);
        if (int r = Expect('}')) return r;
        if (int r = SkipSeps()) return r;
        // Texture coordinates are optional; without them u and v stay 0 from the zeroed block.
        if (Cur() == '{') {
            if (int r = Expect('{')) return r;
            if (int r = ReadFloat(&v->u)) return r;
            if (int r = ReadFloat(&v->v)) return r;
            if (int r = Expect('}')) return r;
        }
        if (int r = Expect('}')) return r;
    }
    if (int r = Expect('}')) return r;
    int32_t s, f;
    if (int r = ReadInt('S', &s)) return r;
    p->shortField = int16_t(s);
    if (int r = ReadInt('C', &f)) return r;
    p->flags = uint8_t(f);
    // Only the id is kept; FixUpMesh looks the texture up with sub 0.
    AGID tex;
    if (int r = ReadAGID(&tex)) return r;
    p->textureId = tex.id;
    return Expect('}');
}

int ReadPolygonArray(QLLMeshAG* m, int want) {
    if (int r = ReadRegistered()) return r;
    if (int r = Expect('{')) return r;
    if (int r = ExpectLabel(L_POLYGON)) return r;
    if (int r = ReadRegistered()) return r;
    int32_t count;
    if (int r = ReadCount(&count)) return r;
    // Tested before the sum, which could otherwise overflow.
    if (count > INT32_MAX - m->polygonCount) return AgtError(E_COUNT, count);
    int32_t total = m->polygonCount + count;
    auto* polys = Alloc<SLLPolygon3AG>(std::size_t(total));
    if (!polys) return AgtError(5, " SLLPolygon3AG array");
    // A plain copy is enough: the vertex pointers and the ownership flags move to the new array,
    // and only the old array itself is freed.
    if (m->polygonCount) std::memcpy(polys, m->polygons, sizeof(SLLPolygon3AG) * std::size_t(m->polygonCount));
    AgtFree(m->polygons);
    m->polygons = polys;
    if (int r = Expect('{')) return r;
    VertexBlock block;
    for (int i = 0; i < count; ++i) {
        // The block is local to this array, so the polygons of a later array never share vertices
        // with these.
        int r = ReadPolygon(&polys[m->polygonCount], want, block, count - i);
        ++m->polygonCount;  // counted even when partial, so it is freed
        if (r) return r;
    }
    // The first brace closes the list of polygons, the second the section around it.
    if (int r = Expect('}')) return r;
    return Expect('}');
}

// Reads one TriMesh or QuadMesh. The arrays inside may come in any order, and labels not handled
// here are skipped with their block.
int ReadMesh(int kind) {
    auto* m = Alloc<QLLMeshAG>();
    auto* node = Alloc<SLLMeshAGT>();
    if (!m || !node) {
        AgtFree(m);
        AgtFree(node);
        return AgtError(5, " QLLMeshAG");
    }
    Matrix3X3Identity(m->matrix);
    // Put in the reader's list before anything is read, so that an error from here on still frees
    // the mesh.
    node->mesh = m;
    node->next = R->meshes;
    R->meshes = node;
    AGID a;
    if (int r = ReadRegistered(K_MESH, m, &a)) return r;
    node->id = a.id;
    node->sub = a.sub;
    if (int r = Expect('{')) return r;
    for (;;) {
        int code, r = NextLabelOrClose(&code);
        if (r == R_CLOSE) break;
        if (r) return r;
        if (code == L_POINTS) r = ReadPointArray(m);
        else if (code == L_NORMALS) r = ReadNormalArray(m);
        else if (code == L_TRIANGLES) r = ReadPolygonArray(m, 3);
        else if (code == L_QUADRANGLES && kind == L_QUADMESH) r = ReadPolygonArray(m, 4);
        else r = SkipBlock();
        if (r) return r;
    }
    // Polygons name points by index: one outside the mesh would be read
    // out of bounds later.
    for (int i = 0; i < m->polygonCount; ++i)
        for (int k = 0; k < m->polygons[i].vertexCount; ++k) {
            // Checked only after the closing brace, because the polygons may stand before the
            // points in the file.
            int32_t p = m->polygons[i].vertices[k].point;
            if (p < 0 || p >= m->pointCount) return AgtError(E_POINT_INDEX, p);
        }
    return R_OK;
}

int ReadCamera() {
    auto* cam = Alloc<CameraAG>();
    auto* pending = Alloc<SLLCameraAGT>();
    if (!cam || !pending) {
        AgtFree(cam);
        AgtFree(pending);
        return AgtError(5, " camera");
    }
    // Linked before the first read, for the same reason as a mesh in ReadMesh.
    pending->camera = cam;
    pending->next = R->cameras;
    R->cameras = pending;
    if (int r = ReadRegistered(K_CAMERA, cam)) return r;
    if (int r = Expect('{')) return r;
    AGID node;
    if (int r = ReadAGID(&node)) return r;
    // Kept as an identifier: the hierarchy that defines the node may come later, so LinkScene
    // resolves it.
    pending->id = node.id;
    pending->sub = node.sub;
    float fov;
    if (int r = ReadFloat(&fov)) return r;
    // The file gives degrees: 90 becomes about 1.5708.
    cam->fieldOfView = float(fov * kDegToRad);
    return Expect('}');
}

int ReadObjects() {
    // Set on entry; an error inside the section aborts the load anyway.
    R->hadObjects = true;
    if (int r = ReadRegistered()) return r;
    if (int r = Expect('{')) return r;
    for (;;) {
        int code, r = NextLabelOrClose(&code);
        if (r == R_CLOSE) return R_OK;
        if (r) return r;
        switch (code) {
        case L_TRIMESH:
        case L_QUADMESH: r = ReadMesh(code); break;
        case L_DIRLIGHT:
        case L_POINTLIGHT:
        case L_SPOTLIGHT: break;
        case L_CAMERA: r = ReadCamera(); break;
        default: r = SkipBlock(); break;
        }
        if (r) return r;
    }
}

// ---------------------------------------------------------------- Hierarchy

int ReadRows(float* out, int rows, int cols) {
    if (int r = Expect('{')) return r;
    for (int i = 0; i < rows; ++i) {
        if (int r = Expect('{')) return r;
        for (int j = 0; j < cols; ++j)
            if (int r = ReadFloat(&out[i * cols + j])) return r;
        if (int r = Expect('}')) return r;
    }
    return Expect('}');
}

int ReadTransform(HMeshAGT* h) {
    if (int r = ReadRegistered()) return r;
    if (int r = Expect('{')) return r;
    int code;
    if (int r = SkipSeps()) return r;
    if (Cur() != '@') return AgtError(8, int('@'));
    if (int r = ReadLabelText(&code, nullptr)) return r;
    if (code != L_MATRIX4 && code != L_MATRIX3 && code != L_COMPONENT) return AgtError(4, code);
    if (int r = ReadRegistered()) return r;
    if (code == L_MATRIX4) {
        float m[16];
        if (int r = ReadRows(m, 4, 4)) return r;
        for (int i = 0; i < 3; ++i) {
            // The upper left 3x3 part becomes the matrix and the last column, m[3], m[7] and
            // m[11], the translation.
            for (int j = 0; j < 3; ++j) h->matrix[i * 3 + j] = m[i * 4 + j];
            h->translation[i] = m[i * 4 + 3];
        }
        // Only a report: the result is ignored, and the load goes on with the parts already taken.
        if (m[12] != 0 || m[13] != 0 || m[14] != 0 || m[15] != 1) AgtError(14);
    } else if (code == L_MATRIX3) {
        float m[12];
        if (int r = ReadRows(m, 4, 3)) return r;
        std::memcpy(h->matrix, m, sizeof h->matrix);
        // In this form the translation is the fourth row, m[9] to m[11].
        std::memcpy(h->translation, m + 9, sizeof h->translation);
    }
    return Expect('}');
}

int ReadNode(HMeshAGT* h);

// Appends a Child list to (count, array).
int ReadChildList(int32_t* count, HMeshAGT** array) {
    AGID list;
    // The list's identifier is entered first and then serves its nodes: a list &00000010 with
    // three children defines &00000010:0, :1 and :2. Child 0 meets the list's own entry, which is
    // why the nodes register with replace.
    if (int r = ReadRegistered(K_NONE, nullptr, &list)) return r;
    int32_t n;
    if (int r = ReadCount(&n)) return r;
    if (n > INT32_MAX - *count) return AgtError(E_COUNT, n);
    auto* arr = Alloc<HMeshAGT>(std::size_t(*count + n));
    if (!arr) return AgtError(5, " HMeshAGT array");
    // The nodes move by plain copy, with their names and child arrays; only the old array is
    // freed.
    if (*count) std::memcpy(arr, *array, sizeof(HMeshAGT) * std::size_t(*count));
    AgtFree(*array);
    *array = arr;
    if (int r = Expect('{')) return r;
    for (int i = 0; i < n; ++i) {
        // Counted before it is read, so that FreeHNode also reaches a node that fails halfway.
        HMeshAGT* h = &arr[(*count)++];
        Matrix3X3Identity(h->matrix);
        h->id = list.id;
        h->sub = uint16_t(i);
        // No value yet: until LinkNode enters the scene node, Resolve gives null for it.
        if (int r = Register({h->id, h->sub}, K_NODE, nullptr, true)) return r;
        if (int r = ReadNode(h)) return r;
    }
    return Expect('}');
}

int ReadNode(HMeshAGT* h) {
    // Stops here, before the recursion goes deeper. Nodes in a root list are at depth 0.
    if (R->nodeDepth >= kMaxNodeDepth) return AgtError(E_NESTING);
    if (int r = Expect('{')) return r;
    if (int r = ReadName(&h->name)) return r;
    if (int r = SkipSeps()) return r;
    // The mesh reference is optional; without it meshId stays 0.
    if (Cur() == '&') {
        AGID mesh;
        if (int r = ReadAGID(&mesh)) return r;
        h->meshId = mesh.id;
        h->meshSub = mesh.sub;
    }
    for (;;) {
        int code, r = NextLabelOrClose(&code);
        if (r == R_CLOSE) return R_OK;
        if (r) return r;
        if (code == L_CHILD) {
            // Raised only around the nested list and lowered again on errors too.
            ++R->nodeDepth;
            r = ReadChildList(&h->childCount, &h->children);
            --R->nodeDepth;
        } else if (code == L_TRANSFORM) {
            r = ReadTransform(h);
        } else {
            // Inside a node an unknown label is an error, unlike in Objects, where its block is
            // skipped.
            r = AgtError(4, code);
        }
        if (r) return r;
    }
}

int ReadHierarchy() {
    R->hadHierarchy = true;
    if (int r = ReadRegistered()) return r;
    if (int r = Expect('{')) return r;
    for (;;) {
        int code, r = NextLabelOrClose(&code);
        if (r == R_CLOSE) return R_OK;
        if (r) return r;
        if (code == L_CHILD)
            if (int r2 = ReadChildList(&R->rootCount, &R->roots)) return r2;
    }
}

// ---------------------------------------------------------------- Textures

int ReadTextures() {
    if (int r = ReadRegistered()) return r;
    if (int r = Expect('{')) return r;
    for (;;) {
        int code, r = NextLabelOrClose(&code);
        if (r == R_CLOSE) return R_OK;
        if (r) return r;
        // The record stays on the heap until it is destroyed.
        auto* t = Alloc<SLLTextureAG>();
        if (!t) return AgtError(5, " SLLTextureAG");
        // From a successful registration on, the registry owns the record and FreeReaderState
        // frees it. Before that it has to be freed here.
        if (int r2 = ReadRegistered(K_TEXTURE, t)) {
            AgtFree(t);
            return r2;
        }
        if (int r2 = Expect('{')) return r2;
        if (int r2 = ReadName(&t->name)) return r2;
        if (int r2 = Expect('}')) return r2;
    }
}

// ---------------------------------------------------------------- Animation

int ReadKeyword(int32_t* kind) {
    static const struct {
        const char* word;
        int32_t kind;
    } kWords[] = {{"Scale3D", AGT_SCALE3D},
                  {"RotateEulerX", AGT_ROTATE_EULER_X},
                  {"RotateEulerY", AGT_ROTATE_EULER_Y},
                  {"RotateEulerZ", AGT_ROTATE_EULER_Z},
                  {"RotateQuaternion", AGT_ROTATE_QUATERNION},
                  {"Translate3D", AGT_TRANSLATE3D},
                  {"Flip", AGT_FLIP},
                  {"Vertex3D", AGT_VERTEX3D},
                  {"FieldOfView", AGT_FIELD_OF_VIEW}};
    if (int r = SkipSeps()) return r;
    char text[24];
    int n = 0;
    // An opening brace ends the word as well, so it may follow without a blank.
    while (!IsSep(Cur()) && Cur() != '{') {
        if (n >= 19) {
            text[n] = '\0';
            return AgtError(13, text);
        }
        text[n++] = R->line[R->col++];
    }
    text[n] = '\0';
    *kind = 0;
    for (auto& w : kWords)
        if (std::strcmp(w.word, text) == 0) *kind = w.kind;
    return R_OK;
}

void NoteFrame(int32_t f) {
    // Spans the keys of the tracks that are read, not the frame total: keys at 5, 30 and 12 give 5
    // and 30. Skipped tracks do not count.
    if (f < R->firstFrame) R->firstFrame = f;
    if (f > R->lastFrame) R->lastFrame = f;
}

int ReadKeys(TrackAG** out, int32_t kind) {
    if (int r = ExpectLabel(L_KEYFRAME)) return r;
    if (int r = ReadRegistered()) return r;
    int32_t n;
    if (int r = ReadCount(&n)) return r;
    // Vertex3D keeps slot 0 free for the mesh's own points, which LinkNode fills in. Three keys in
    // the file make four slots, read into 1 to 3.
    int32_t slots = kind == AGT_VERTEX3D ? n + 1 : n;
    // out is the param of a pending track, so a track left incomplete by an error below is freed
    // with the reader's state.
    if (TrackCreate(out, kind, slots) != AGT_OK) return AgtError(5, " Track value : Point3AG");
    TrackAG* t = *out;
    if (int r = Expect('{')) return r;
    int first = kind == AGT_VERTEX3D ? 1 : 0;
    for (int i = first; i < slots; ++i) {
        if (int r = Expect('{')) return r;
        if (int r = ReadLong(&t->frames[i])) return r;
        NoteFrame(t->frames[i]);
        int r = R_OK;
        switch (kind) {
        case AGT_SCALE3D:
        case AGT_TRANSLATE3D: r = ReadPoint(&static_cast<Point3AG*>(t->values)[i]); break;
        case AGT_ROTATE_EULER_X:
        case AGT_ROTATE_EULER_Y:
        case AGT_ROTATE_EULER_Z:
        case AGT_FIELD_OF_VIEW: {
            float a = 0;
            r = ReadFloat(&a);
            // Angles are stored in radians; 180 in the file becomes about 3.1416.
            static_cast<float*>(t->values)[i] = float(a * kDegToRad);
            break;
        }
        case AGT_ROTATE_QUATERNION: {
            auto& q = static_cast<Quaternion3AG*>(t->values)[i];
            if ((r = Expect('{')) || (r = ReadFloat(&q.x)) || (r = ReadFloat(&q.y)) || (r = ReadFloat(&q.z)) ||
                (r = ReadFloat(&q.w)) || (r = Expect('}')))
                break;
            // The fourth number is an angle in degrees here and is stored in radians, with
            // normalized at 0.
            q.w = float(q.w * kDegToRad);
            q.normalized = 0;
            break;
        }
        case AGT_VERTEX3D: {
            auto& k = static_cast<Point3KeyAG*>(t->values)[i];
            int32_t m;
            if ((r = ExpectLabel(L_CHANGEVERTEX)) || (r = ReadCount(&m))) break;
            // Allocated before the entries are read; changeCount stays 0 until they come in.
            k.indices = Alloc<int32_t>(std::size_t(m));
            k.points = Alloc<Point3AG>(std::size_t(m));
            if (!k.indices || !k.points) {
                r = AgtError(5, " Point3KeyAG");
                break;
            }
            if ((r = Expect('{'))) break;
            for (int e = 0; e < m && !r; ++e) {
                if ((r = Expect('{')) || (r = ReadLong(&k.indices[e])) || (r = ReadPoint(&k.points[e])) ||
                    (r = Expect('}')))
                    break;
                // Grows with the entries, so it covers only those read completely.
                k.changeCount = e + 1;
            }
            if (!r) r = Expect('}');
            break;
        }
        default: break;  // Flip: the frame alone
        }
        if (r) return r;
        if (int r2 = Expect('}')) return r2;
    }
    return Expect('}');
}

// Reads one track and queues it under the identifier of its node; LinkNode hands it over.
int ReadTrack() {
    if (int r = ReadRegistered()) return r;
    if (int r = Expect('{')) return r;
    AGID target;
    if (int r = ReadAGID(&target)) return r;
    int32_t kind = 0;
    if (int r = ReadKeyword(&kind)) return r;
    if (kind == 0) {
        // The keys of an unknown kind are passed over as a block, without touching the frame
        // range.
        if (int r = SkipBlock()) return r;
        return Expect('}');
    }
    auto* p = Alloc<PendingTrack>();
    if (!p) return AgtError(5, " track node");
    p->id = target.id;
    p->sub = target.sub;
    // Pushed at the head, so the list runs from newest to oldest and LinkNode walks it backwards.
    p->next = R->tracks;
    if (R->tracks) R->tracks->prev = p;
    R->tracks = p;
    if (int r = ReadKeys(&p->param, kind)) return r;
    return Expect('}');
}

int ReadAnimation() {
    if (int r = ReadRegistered()) return r;
    if (int r = Expect('{')) return r;
    // A total of 0 makes LinkScene leave out the animation range.
    if (int r = ReadInt('F', &R->frameTotal)) return r;
    for (;;) {
        int code, r = NextLabelOrClose(&code);
        if (r == R_CLOSE) return R_OK;
        if (r) return r;
        if (code == L_PARAMETER)
            if (int r2 = ReadTrack()) return r2;
    }
}

// ---------------------------------------------------------------- UserData

int ReadAGIDArray(int32_t* count, AGID** out) {
    if (int r = ExpectLabel(L_AGIDARRAY)) return r;
    AGID a;
    if (int r = ReadAGID(&a)) return r;
    if (int r = ReadCount(count)) return r;
    *out = Alloc<AGID>(std::size_t(*count));
    if (!*out) return AgtError(5, " AGID array");
    if (int r = Expect('{')) return r;
    for (int i = 0; i < *count; ++i)
        if (int r = ReadAGID(&(*out)[i])) return r;
    return Expect('}');
}

int ProcessSkinAndBones();

int ReadSkinMesh(AGID owner) {
    auto* s = Alloc<PendingSkin>();
    if (!s) return AgtError(5, " skin");
    // The record is linked before its content is read, so that ScratchFreeSkins finds it after an
    // error.
    s->owner = owner;
    s->next = R->skins;
    R->skins = s;
    AGID a;
    if (int r = ReadAGID(&a)) return r;
    if (int r = Expect('{')) return r;
    if (int r = ReadAGIDArray(&s->boneCount, &s->bones)) return r;
    return Expect('}');
}

// The head of a counted array `{ …count… {`: its count read, the array
// made (`what` names it in the error), and its opening brace read.
template <class T>
int ReadArrayHead(T** array, int32_t* n, const char* what) {
    // The count is only reported back. The callers raise the count in their own record element by
    // element, so that cleaning up visits no element that was not begun.
    if (int r = ReadCount(n)) return r;
    *array = Alloc<T>(std::size_t(*n));
    if (!*array) return AgtError(5, what);
    return Expect('{');
}

int ReadSkinVertices(SkinMeshLinksAGT* e) {
    if (int r = ExpectLabel(L_SKINVERTICES)) return r;
    AGID a;
    if (int r = ReadAGID(&a)) return r;
    int32_t n;
    if (int r = ReadArrayHead(&e->vertices, &n, " SkinVertexAGT array")) return r;
    for (int i = 0; i < n; ++i) {
        SkinVertexAGT* v = &e->vertices[i];
        Point3AG p;
        if (int r = Expect('{')) return r;
        if (int r = ReadAGID(&v->agid)) return r;
        if (int r = ReadPoint(&p)) return r;
        v->x = p.x;
        v->y = p.y;
        v->z = p.z;
        // Counted once the vertex is read. A vertex owns nothing, so one that fails needs no
        // freeing.
        e->vertexCount = i + 1;
        if (int r = Expect('}')) return r;
    }
    return Expect('}');
}

int ReadSkinBone(AGID owner) {
    auto* b = Alloc<SLLSkinBoneDataAGT>();
    if (!b) return AgtError(5, " bone");
    b->owner = owner;
    b->next = R->bones;
    R->bones = b;
    if (int r = ReadRegistered()) return r;
    if (int r = Expect('{')) return r;
    if (int r = ExpectLabel(L_SKINLINKS)) return r;
    if (int r = ReadRegistered()) return r;
    int32_t n;
    if (int r = ReadArrayHead(&b->links, &n, " SkinLinkAGT array")) return r;
    for (int i = 0; i < n; ++i) {
        SkinLinkAGT* l = &b->links[i];
        // Raised before the link is read, because a link that fails halfway may already own
        // entries.
        b->linkCount = i + 1;
        if (int r = Expect('{')) return r;
        if (int r = ReadAGID(&l->node)) return r;
        if (int r = ExpectLabel(L_SKINMESHES)) return r;
        if (int r = ReadRegistered()) return r;
        int32_t m;
        if (int r = ReadArrayHead(&l->entries, &m, " SkinMeshLinksAGT array")) return r;
        for (int k = 0; k < m; ++k) {
            SkinMeshLinksAGT* e = &l->entries[k];
            // Same rule as for the links: the entry may already own vertices when an error ends
            // the load.
            l->entryCount = k + 1;
            if (int r = Expect('{')) return r;
            if (int r = ReadAGID(&e->mesh)) return r;
            if (int r = ReadSkinVertices(e)) return r;
            if (int r = Expect('}')) return r;
        }
        // The first brace closes the list of meshes, the second the link.
        if (int r = Expect('}')) return r;
        if (int r = Expect('}')) return r;
    }
    if (int r = Expect('}')) return r;
    return Expect('}');
}

int ReadUserDataNode() {
    if (int r = ReadRegistered()) return r;
    if (int r = Expect('{')) return r;
    int32_t count;
    AGID* owners = nullptr;
    int r = ReadAGIDArray(&count, &owners);
    // Only the first owner counts. The count is read only when the array exists, since otherwise
    // it may not have been set; without an owner the id is 0, which resolves to nothing.
    AGID owner = (owners && count > 0) ? owners[0] : AGID{0, 0};
    AgtFree(owners);
    if (r) return r;
    int code;
    // A node with owners but no data is accepted.
    if ((r = NextLabelOrClose(&code)) == R_CLOSE) return R_OK;
    if (r) return r;
    if (code == L_SKINMESH || code == L_SKINBONE) {
        auto* u = Alloc<UserDataAGT>();
        if (!u) return AgtError(5, " UserDataAGT");
        // Both names have eight letters, so nine bytes include the terminator.
        std::memcpy(u->name, code == L_SKINMESH ? "SkinData" : "BoneData", 9);
        u->process = ProcessSkinAndBones;
        u->next = R->userData;
        R->userData = u;
        r = code == L_SKINMESH ? ReadSkinMesh(owner) : ReadSkinBone(owner);
    } else {
        r = SkipBlock();
    }
    if (r) return r;
    return Expect('}');
}

int ReadUserData() {
    if (int r = ReadRegistered()) return r;
    if (int r = Expect('{')) return r;
    for (;;) {
        int code, r = NextLabelOrClose(&code);
        if (r == R_CLOSE) return R_OK;
        if (r) return r;
        if (code == L_USERDATANODE)
            if (int r2 = ReadUserDataNode()) return r2;
    }
}

// ---------------------------------------------------------------- header

int AgtReadHeader() {
    // The end of the input counts as an error here: a file without a header is no model.
    if (int r = SkipSeps()) return r == R_END ? AgtError(8, int('@')) : r;
    if (Cur() != '@') return AgtError(8, int('@'));
    ++R->col;
    char seven[8];
    int n = 0;
    while (n < 7 && Cur() != '\0') seven[n++] = R->line[R->col++];
    seven[n] = '\0';
    // Compares exactly seven characters behind the '@'.
    if (std::strcmp(seven, "AGFLI-T") != 0) return AgtError(2, seven);
    // Five more characters must stand on the same line, whatever they are, followed by a
    // separator.
    for (int i = 0; i < 5; ++i) {
        if (Cur() == '\0') return AgtError(3);
        ++R->col;
    }
    if (!IsSep(Cur())) return AgtError(3);
    return R_OK;
}

// ---------------------------------------------------------------- linking

void ScratchFreeSkins() {
    // Frees only the file's form of the skin and bone data. What ProcessSkinAndBones made from it
    // has arrays of its own and stays with the scene.
    for (PendingSkin* s = R->skins; s;) {
        PendingSkin* n = s->next;
        AgtFree(s->bones);
        AgtFree(s);
        s = n;
    }
    R->skins = nullptr;
    for (SLLSkinBoneDataAGT* b = R->bones; b;) {
        SLLSkinBoneDataAGT* n = b->next;
        for (int i = 0; i < b->linkCount; ++i) {
            for (int k = 0; k < b->links[i].entryCount; ++k) AgtFree(b->links[i].entries[k].vertices);
            AgtFree(b->links[i].entries);
        }
        AgtFree(b->links);
        AgtFree(b);
        b = n;
    }
    R->bones = nullptr;
}

// freeOp of "SkinData": frees the pointer array but not the bones, which are nodes of the scene.
void FreeSkinData(void* data) {
    auto* d = static_cast<SkinDataUD*>(data);
    if (!d) return;
    AgtFree(d->bones);
    AgtFree(d);
}

void FreeBoneData(void* data) {
    auto* d = static_cast<BoneDataUD*>(data);
    if (!d) return;
    // Also used on half-built data: links not reached are zeroed, so their counts are 0 and their
    // pointers null.
    for (int i = 0; i < d->count; ++i) {
        for (int k = 0; k < d->links[i].entryCount; ++k) AgtFree(d->links[i].entries[k].vertices);
        AgtFree(d->links[i].entries);
    }
    AgtFree(d->links);
    AgtFree(d);
}

// A mesh that user data names must outlive the reader even when no node
// placed it: the scene keeps it (see FreeReaderState).
QLLMeshAG* Kept(QLLMeshAG* m) {
    // A placed mesh is freed with the tree and needs no mark.
    if (m && !m->placed) m->kept = 1;
    return m;
}

QLLMeshAG* ResolveNodeOrMesh(AGID a) {
    // A pair has a single registry entry, so at most one of the two lookups succeeds. The result
    // is null when neither does.
    if (auto* n = static_cast<QLLMeshAG*>(Resolve(a.id, a.sub, K_NODE))) return n;
    return Kept(static_cast<QLLMeshAG*>(Resolve(a.id, a.sub, K_MESH)));
}

// Takes over data in all cases: it is attached, or freed through freeOp on the way out. The caller
// must not free it again.
int AttachUserData(QLLMeshAG* owner, const char* name, void* data, void (*freeOp)(void*)) {
    if (!owner) {
        // Data whose owner is not in the model is dropped without failing the load.
        freeOp(data);
        return R_OK;
    }
    auto* u = Alloc<UserData>();
    char* copy = HeapStrdup(name);
    if (!u || !copy) {
        AgtFree(u);
        AgtFree(copy);
        freeOp(data);
        return AgtError(5, "UserData");
    }
    *u = {copy, data, freeOp, nullptr};
    // Appended at the end, so entries keep the order they were attached in.
    UserData** tail = &owner->userData;
    while (*tail) tail = &(*tail)->next;
    *tail = u;
    return R_OK;
}

// Turns the identifiers of the skin records into pointers. It needs the finished tree, because
// LinkNode is what gives the registry its node pointers.
int ProcessSkinAndBones() {
    for (PendingSkin* s = R->skins; s; s = s->next) {
        auto* d = Alloc<SkinDataUD>();
        if (!d) return AgtError(5, "UserData");
        d->boneCount = s->boneCount;
        d->bones = Alloc<QLLMeshAG*>(std::size_t(s->boneCount));
        if (!d->bones) {
            AgtFree(d);
            return AgtError(5, "UserData");
        }
        // A bone that cannot be resolved leaves a null in its place, so the positions of the
        // others still match the file.
        for (int i = 0; i < s->boneCount; ++i) d->bones[i] = ResolveNodeOrMesh(s->bones[i]);
        if (int r = AttachUserData(ResolveNodeOrMesh(s->owner), "SkinData", d, FreeSkinData)) return r;
    }
    for (SLLSkinBoneDataAGT* b = R->bones; b; b = b->next) {
        auto* d = Alloc<BoneDataUD>();
        if (!d) return AgtError(5, "BoneUD");
        d->links = Alloc<BoneUD>(std::size_t(b->linkCount));
        if (!d->links) {
            AgtFree(d);
            return AgtError(5, "BoneUD");
        }
        // Set only now that links exists, since FreeBoneData goes by it.
        d->count = b->linkCount;
        bool failed = false;
        for (int i = 0; i < b->linkCount && !failed; ++i) {
            SkinLinkAGT& l = b->links[i];
            BoneUD& o = d->links[i];
            o.node = ResolveNodeOrMesh(l.node);
            o.entries = Alloc<SkinLinksUD>(std::size_t(l.entryCount));
            if (!o.entries) {
                failed = true;
                AgtError(5, "SkinLinksUD");
                break;
            }
            // The entries array is zeroed, so the full count can stand before the loop fills it.
            o.entryCount = l.entryCount;
            for (int k = 0; k < l.entryCount; ++k) {
                SkinMeshLinksAGT& e = l.entries[k];
                SkinLinksUD& oe = o.entries[k];
                oe.mesh = Kept(static_cast<QLLMeshAG*>(Resolve(e.mesh.id, e.mesh.sub, K_MESH)));
                oe.vertices = Alloc<SkinVertexUD>(std::size_t(e.vertexCount));
                if (!oe.vertices) {
                    // Leaves the inner loop; the test in the outer loop's head then ends that one
                    // too, and the cleanup is done in one place below.
                    failed = true;
                    AgtError(5, "SkinVertexUD");
                    break;
                }
                oe.vertexCount = e.vertexCount;
                // The vertex index is the sub part of the identifier: &00000010:5 means vertex 5.
                for (int v = 0; v < e.vertexCount; ++v)
                    oe.vertices[v] = {e.vertices[v].agid.sub, e.vertices[v].x, e.vertices[v].y, e.vertices[v].z};
            }
        }
        if (failed) {
            FreeBoneData(d);
            return R_ERROR;
        }
        if (int r = AttachUserData(ResolveNodeOrMesh(b->owner), "BoneData", d, FreeBoneData)) return r;
    }
    return R_OK;
}

// A copy of a mesh already placed in the tree, with its own normals,
// textures and polygons.
QLLMeshAG* DuplicateMeshAGT(const QLLMeshAG* src) {
    // The source has been through FixUpMesh, so its normal indices and textures are settled.
    // Tracks, user data and tree links are not copied; LinkNode fills in those that belong to the
    // new node.
    auto* m = Alloc<QLLMeshAG>();
    if (!m) return nullptr;
    Matrix3X3Identity(m->matrix);
    bool ok = true;
    // After a failure ok skips the remaining steps, and the part already built is freed at the
    // end.
    if (src->name && !(m->name = HeapStrdup(src->name))) ok = false;
    if (ok && src->pointCount) {
        m->points = Alloc<Point3AG>(src->pointCount);
        if (m->points) {
            std::memcpy(m->points, src->points, sizeof(Point3AG) * src->pointCount);
            m->pointCount = src->pointCount;
        } else {
            ok = false;
        }
    }
    int normalCount = 0;
    SLLVector3AG** ntail = &m->normals;
    for (const SLLVector3AG* v = src->normals; v && ok; v = v->next, ++normalCount) {
        auto* c = Alloc<SLLVector3AG>();
        if (!c) {
            ok = false;
            break;
        }
        *c = {v->x, v->y, v->z, nullptr};
        *ntail = c;
        ntail = &c->next;
    }
    // A table from index to record, so that vertices find their normal in the copy without walking
    // the list.
    SLLVector3AG** normals = ok ? Alloc<SLLVector3AG*>(std::size_t(normalCount)) : nullptr;
    if (ok && normals) {
        int i = 0;
        for (SLLVector3AG* v = m->normals; v; v = v->next) normals[i++] = v;
    } else {
        ok = false;
    }
    SLLTextureAG** ttail = &m->textures;
    for (const SLLTextureAG* t = src->textures; t && ok; t = t->next) {
        auto* c = Alloc<SLLTextureAG>();
        if (!c || !(c->name = HeapStrdup(t->name))) {
            // Not linked yet, so FreeMesh would not find it.
            AgtFree(c);
            ok = false;
            break;
        }
        *ttail = c;
        ttail = &c->next;
    }
    if (ok && src->polygonCount) {
        m->polygons = Alloc<SLLPolygon3AG>(std::size_t(src->polygonCount));
        if (!m->polygons) ok = false;
    }
    for (int i = 0; ok && i < src->polygonCount; ++i) {
        const SLLPolygon3AG& sp = src->polygons[i];
        SLLPolygon3AG& dp = m->polygons[i];
        dp = sp;
        // The plain copy took the source's flag along. In the duplicate each polygon has its own
        // vertices and must free them.
        dp.sharesVertices = 0;
        dp.vertices = Alloc<PolyVert3AG>(sp.vertexCount);
        if (!dp.vertices) {
            ok = false;
            break;
        }
        // Raised only when the polygon has its own vertices; FreeMesh must not see one that still
        // points at the source's.
        m->polygonCount = i + 1;
        for (int k = 0; k < sp.vertexCount; ++k) {
            dp.vertices[k] = sp.vertices[k];
            int ni = sp.vertices[k].normalIndex;
            dp.vertices[k].normal = (ni >= 0 && ni < normalCount) ? normals[ni] : nullptr;
        }
        // The plain copy still points at the source's texture; the search finds the record of the
        // same name in the duplicate's list.
        dp.texture = nullptr;
        if (sp.texture)
            for (SLLTextureAG* t = m->textures; t; t = t->next)
                if (std::strcmp(t->name, sp.texture->name) == 0) {
                    dp.texture = t;
                    break;
                }
    }
    AgtFree(normals);
    if (!ok) {
        FreeMesh(m);
        return nullptr;
    }
    return m;
}

// Points every polygon vertex at its normal record and every polygon at
// the mesh's own copy of its texture.
int FixUpMesh(QLLMeshAG* m) {
    // Runs once for a mesh, when it is first placed; later uses copy the result.
    int normalCount = 0;
    SLLVector3AG* lastNormal = nullptr;
    for (SLLVector3AG* v = m->normals; v; v = v->next, ++normalCount) lastNormal = v;
    SLLVector3AG** normals = Alloc<SLLVector3AG*>(std::size_t(normalCount));
    if (!normals) return AgtError(5, " normal index");
    {
        int i = 0;
        for (SLLVector3AG* v = m->normals; v; v = v->next) normals[i++] = v;
    }
    // With 24 normals, a vertex asking for normal 30 gets the zero record at the end of the list,
    // and its index becomes 24. Further such vertices share it.
    SLLVector3AG* zero = nullptr;  // added once for vertices whose normal is missing
    int zeroIndex = normalCount;
    for (int i = 0; i < m->polygonCount; ++i) {
        SLLPolygon3AG& p = m->polygons[i];
        for (int k = 0; k < p.vertexCount; ++k) {
            PolyVert3AG& v = p.vertices[k];
            if (v.normalIndex >= 0 && v.normalIndex < normalCount) {
                v.normal = normals[v.normalIndex];
                continue;
            }
            if (!zero) {
                zero = Alloc<SLLVector3AG>();
                if (!zero) {
                    AgtFree(normals);
                    return AgtError(5, " SLLVector3AG");
                }
                // It has to go at the end, or the indices of the real normals would shift.
                if (lastNormal) lastNormal->next = zero;
                else m->normals = zero;
            }
            v.normal = zero;
            v.normalIndex = zeroIndex;
        }
        p.texture = nullptr;
        // Null for id 0, for an unknown id and for something that is no texture; the polygon then
        // has none.
        auto* tex = static_cast<SLLTextureAG*>(Resolve(p.textureId, 0, K_TEXTURE));
        if (!tex || !tex->name) continue;
        for (SLLTextureAG* t = m->textures; t; t = t->next)
            if (std::strcmp(t->name, tex->name) == 0) {
                p.texture = t;
                break;
            }
        if (!p.texture) {
            auto* c = Alloc<SLLTextureAG>();
            if (!c || !(c->name = HeapStrdup(tex->name))) {
                AgtFree(c);
                AgtFree(normals);
                return AgtError(5, " SLLTextureAG");
            }
            // Pushed at the front; polygons hold pointers and no positions, so the order does not
            // matter.
            c->next = m->textures;
            m->textures = c;
            p.texture = c;
        }
    }
    AgtFree(normals);
    return R_OK;
}

// Builds the scene node of hierarchy node h (and its children) under parent.
int LinkNode(const HMeshAGT* h, QLLMeshAG* parent, QLLMeshAG* prev, QLLMeshAG** out) {
    *out = nullptr;
    auto* m = static_cast<QLLMeshAG*>(Resolve(h->meshId, h->meshSub, K_MESH));
    // The first node to name a mesh gets the mesh itself, and later ones get a copy, because a
    // scene node has a single parent, transform and set of tracks.
    if (m && m->placed) {
        m = DuplicateMeshAGT(m);
        if (!m) return AgtError(5, " in DuplicateMeshAGT");
    } else if (m) {
        if (int r = FixUpMesh(m)) return r;
    } else {
        m = Alloc<QLLMeshAG>();
        if (!m) return AgtError(5, " QLLMeshAG");
    }
    m->placed = 1;
    // Link first so that an error below still frees the node with the tree.
    m->parent = parent;
    m->prev = prev;
    if (prev) prev->next = m;
    else if (parent) parent->child = m;
    *out = m;
    // Replaces the empty entry made by ReadChildList. The roots LinkScene makes up share id 0 and
    // sub 0, which also needs the replacing.
    if (int r = Register({h->id, h->sub}, K_NODE, m, true)) return r;
    if (h->name) {
        // The hierarchy's name takes the place of one the mesh may have, for instance through a
        // copy.
        AgtFree(m->name);
        if (!(m->name = HeapStrdup(h->name))) return AgtError(5, " name");
    }
    std::memcpy(m->matrix, h->matrix, sizeof m->matrix);
    std::memcpy(m->translation, h->translation, sizeof m->translation);
    TrackAG** tail = &m->tracks;
    while (*tail) tail = &(*tail)->next;
    // Pending tracks were pushed at the head: walk from the oldest.
    PendingTrack* p = R->tracks;
    while (p && p->next) p = p->next;
    while (p) {
        // Read now, because p may be freed below.
        PendingTrack* older = p->prev;
        // A track goes to one node only and leaves the pending list with it, so FreeReaderState
        // will not free it a second time.
        if (p->id == h->id && p->sub == h->sub && p->param) {
            TrackAG* t = p->param;
            if (t->kind == AGT_VERTEX3D && t->keyCount > 0) {
                // Slot 0, left free by ReadKeys, gets the mesh's own points under the indices 0 to
                // pointCount - 1.
                auto& k0 = static_cast<Point3KeyAG*>(t->values)[0];
                k0.indices = Alloc<int32_t>(m->pointCount);
                k0.points = Alloc<Point3AG>(m->pointCount);
                if (!k0.indices || !k0.points) return AgtError(5, " Point3KeyAG");
                k0.changeCount = m->pointCount;
                for (int i = 0; i < m->pointCount; ++i) k0.indices[i] = i;
                if (m->pointCount) std::memcpy(k0.points, m->points, sizeof(Point3AG) * m->pointCount);
                // The resting shape takes the frame of the first real key: with keys at 10 and 20
                // the frames are 10, 10 and 20.
                t->frames[0] = t->keyCount > 1 ? t->frames[1] : 0;
            }
            *tail = t;
            tail = &t->next;
            t->next = nullptr;
            // Takes the entry out of the middle; without an earlier neighbour it was the head.
            if (p->prev) p->prev->next = p->next;
            else R->tracks = p->next;
            if (p->next) p->next->prev = p->prev;
            AgtFree(p);
        }
        p = older;
    }
    QLLMeshAG* last = nullptr;
    for (int i = 0; i < h->childCount; ++i) {
        QLLMeshAG* c = nullptr;
        int r = LinkNode(&h->children[i], m, last, &c);
        // Noted before the result is looked at: a child that failed halfway may already be hanging
        // in the tree.
        if (c) last = c;
        if (r) return r;
    }
    return R_OK;
}

void BakeTree(QLLMeshAG* m) {
    for (; m; m = m->next) {
        // Parents are baked before their children; siblings are taken in a loop and only children
        // add to the stack.
        TrackBakeMatrices(m);
        BakeTree(m->child);
    }
}

// Runs after the whole file is read: roots, range, tree, cameras, baking, skin data. The order
// matters, since cameras and skins look up nodes that only the tree step enters in the registry.
int LinkScene(AgtScene* scene) {
    if (!R->hadHierarchy) {
        int n = 0;
        for (SLLMeshAGT* l = R->meshes; l; l = l->next) ++n;
        // The array belongs to the reader, as if it had been read, so FreeReaderState frees it.
        // Zeroed entries have no name and no children.
        R->roots = Alloc<HMeshAGT>(std::size_t(n));
        if (!R->roots) return AgtError(5, " HMeshAGT array");
        R->rootCount = n;
        int i = 0;
        // The mesh list is newest first, so the last mesh of the file becomes the first root.
        for (SLLMeshAGT* l = R->meshes; l; l = l->next, ++i) {
            HMeshAGT& h = R->roots[i];
            h.meshId = l->id;
            h.meshSub = l->sub;
            Matrix3X3Identity(h.matrix);
        }
    }
    if (R->frameTotal != 0) {
        scene->range = Alloc<AnimRangeAG>();
        if (!scene->range) return AgtError(5, " animation range");
        scene->range->frameTotal = R->frameTotal;
        scene->range->firstFrame = R->firstFrame == 0x7FFFFFFF ? 0 : R->firstFrame;
        scene->range->lastFrame = R->lastFrame;
    }
    QLLMeshAG* last = nullptr;
    for (int i = 0; i < R->rootCount; ++i) {
        QLLMeshAG* m = nullptr;
        int r = LinkNode(&R->roots[i], nullptr, last, &m);
        if (m) {
            last = m;
            // Stored before the error test, so that FreeScene can free a partly linked tree.
            if (!scene->root) scene->root = m;
        }
        if (r) return r;
    }
    // Cameras in pending order (pushed at the head, kept in that order).
    CameraAG** ctail = &scene->cameras;
    for (SLLCameraAGT* c = R->cameras; c; c = c->next) {
        CameraAG* cam = c->camera;
        // The scene owns the camera from here; the null keeps FreeReaderState from freeing it.
        c->camera = nullptr;
        *ctail = cam;
        ctail = &cam->next;
        cam->node = static_cast<QLLMeshAG*>(Resolve(c->id, c->sub, K_NODE));
        // A camera without a node stays in the list with a null node.
        if (!cam->node || !cam->node->tracks) continue;
        // Counts the Euler tracks before the last one. The last is detached if it turns about X
        // and those before it make whole triples: X, Y, Z, X gives 3 and detaches, X alone gives 0
        // and detaches, X, Y, X gives 2 and stays.
        int euler = 0;
        TrackAG** link = &cam->node->tracks;
        while ((*link)->next) {
            int k = (*link)->kind;
            if (k == AGT_ROTATE_EULER_X || k == AGT_ROTATE_EULER_Y || k == AGT_ROTATE_EULER_Z) ++euler;
            link = &(*link)->next;
        }
        if ((*link)->kind == AGT_ROTATE_EULER_X && euler % 3 == 0) {
            cam->track = *link;
            *link = nullptr;
        }
    }
    // Comes after the cameras, so a detached rotation is no longer among the node's tracks when
    // the matrices are baked.
    BakeTree(scene->root);
    // Skin data is attached only when the file has both skins and bones.
    if (R->skins && R->bones)
        if (int r = ProcessSkinAndBones()) return r;
    return R_OK;
}

void FreeScene(AgtScene* s) {
    if (!s) return;
    // The user data freed with the nodes only frees its own arrays and does not follow its node
    // pointers, so the order in which nodes go does not matter.
    FreeTree(s->root);
    for (CameraAG* c = s->cameras; c;) {
        CameraAG* n = c->next;
        // The detached rotation is in no node's list any more, so the camera has to free it.
        TrackFree(c->track);
        AgtFree(c);
        c = n;
    }
    for (UserData* u = s->userData; u;) {
        UserData* n = u->next;
        if (u->freeOp) u->freeOp(u->data);
        AgtFree(u->name);
        AgtFree(u);
        u = n;
    }
    // These are chained by next like roots but are no part of the tree; FreeMesh is enough, since
    // they have no children.
    for (QLLMeshAG* m = s->kept; m;) {
        QLLMeshAG* n = m->next;
        FreeMesh(m);
        m = n;
    }
    AgtFree(s->range);
    AgtFree(s);
}

// Frees everything the reader kept for itself. Meshes that no node placed
// in the tree go too, unless user data refers to them: those the scene
// keeps and frees with itself.
void FreeReaderState(AgtScene* scene) {
    for (SLLCameraAGT* c = R->cameras; c;) {
        SLLCameraAGT* n = c->next;
        // Null for the cameras the scene has taken; only those not reached after an error are
        // freed here.
        AgtFree(c->camera);
        AgtFree(c);
        c = n;
    }
    R->cameras = nullptr;
    for (int i = 0; i < R->rootCount; ++i) FreeHNode(&R->roots[i]);
    AgtFree(R->roots);
    R->roots = nullptr;
    for (SLLMeshAGT* l = R->meshes; l;) {
        SLLMeshAGT* n = l->next;
        QLLMeshAG* m = l->mesh;
        // Without a scene there is nobody to keep the mesh, so it is freed with the rest.
        if (!m->placed && m->kept && scene) {
            m->next = scene->kept;
            scene->kept = m;
        } else if (!m->placed) {
            FreeMesh(m);
        }
        AgtFree(l);
        l = n;
    }
    R->meshes = nullptr;
    for (auto& head : R->buckets) {
        for (SLLAGIDLink* l = head; l;) {
            SLLAGIDLink* n = l->next;
            // Scene nodes keep their own copies of the texture names.
            if (l->kind == K_TEXTURE && l->value) {
                AgtFree(static_cast<SLLTextureAG*>(l->value)->name);
                AgtFree(l->value);
            }
            l = n;
        }
        head = nullptr;
    }
    // Only after the walk over the chains, which lead through these blocks.
    R->linkBlocks.clear();
    R->linksLeft = 0;
    // What is left are tracks whose node never appeared, and after an error those not handed over
    // yet.
    for (PendingTrack* p = R->tracks; p;) {
        PendingTrack* n = p->next;
        TrackFree(p->param);
        AgtFree(p);
        p = n;
    }
    R->tracks = nullptr;
    for (UserDataAGT* u = R->userData; u;) {
        UserDataAGT* n = u->next;
        AgtFree(u);
        u = n;
    }
    R->userData = nullptr;
    ScratchFreeSkins();
}

}  // namespace

AgtScene* AgtLoad(const char* fileName) {
    // Lives on the stack for the whole load, and R points at it, so R has to be reset on each way
    // out.
    Reader state;
    R = &state;
    AgtScene* scene = nullptr;
    int r = R_OK;
    state.file = PlatFileOpen(fileName, "rb");
    if (!state.file) {
        AgtError(1, fileName);
        R = nullptr;
        return nullptr;
    }
    if (std::fseek(state.file, 0, SEEK_END) == 0) state.fileSize = std::ftell(state.file);
    std::rewind(state.file);
    // ftell answers -1 on failure.
    if (state.fileSize < 0) state.fileSize = 0;
    std::size_t capacity = std::size_t(state.fileSize);
    state.text = new char[capacity ? capacity : 1];
    std::size_t got = std::fread(state.text, 1, capacity, state.file);
    // A file that cannot tell its size, or grew since, is read to its end.
    for (char chunk[4096]; got >= std::size_t(state.fileSize);) {
        const std::size_t more = std::fread(chunk, 1, sizeof chunk, state.file);
        if (more == 0) break;
        // Doubling what is needed keeps the number of copies small for a long stream.
        if (got + more > capacity) {
            capacity = (got + more) * 2;
            char* grown = new char[capacity];
            std::memcpy(grown, state.text, got);
            delete[] state.text;
            state.text = grown;
        }
        std::memcpy(state.text + got, chunk, more);
        // Bytes actually read; textSize is set from this and not from the size the file reported.
        got += more;
    }
    state.textSize = got;

    r = AgtReadHeader();
    while (r == R_OK) {
        // At the end of the file this gives R_END, the normal way out of the loop.
        if ((r = SkipSeps())) break;
        if (Cur() != '@') {
            // The file ends at the first top-level token that is no label.
            r = state.lineCount > 1 ? R_END : AgtError(8, int('@'));
            break;
        }
        int code;
        if ((r = ReadLabelText(&code, nullptr))) break;
        switch (code) {
        case L_OBJECTS: r = ReadObjects(); break;
        case L_HIERARCHY: r = ReadHierarchy(); break;
        case L_TEXTURES: r = ReadTextures(); break;
        case L_ANIMATION: r = ReadAnimation(); break;
        case L_USERDATA: r = ReadUserData(); break;
        // Unknown sections are passed over with everything inside them.
        default: r = SkipBlock(); break;
        }
    }
    // A clean end alone is not enough: a model must have an Objects section.
    bool ok = r == R_END && state.hadObjects;
    if (ok) {
        // Zeroed, so FreeScene can take the scene at any stage of the linking.
        scene = static_cast<AgtScene*>(AgtAlloc(1, sizeof(AgtScene)));
        if (!scene) {
            AgtError(5, " model");
            ok = false;
        } else if (LinkScene(scene) != R_OK) {
            ok = false;
        }
    }
    // Unplaced meshes go first: the scene frees the placed ones.
    FreeReaderState(scene);
    if (!ok) {
        // After a failed link this frees the partial tree, the cameras already handed over and the
        // kept meshes. It accepts null when no scene was made.
        FreeScene(scene);
        scene = nullptr;
    }
    // The text buffer goes with the Reader's destructor, after the file is closed.
    std::fclose(state.file);
    R = nullptr;
    return scene;
}

void AgtSceneFree(AgtScene** scene) {
    // A null address and an already freed scene are both accepted, since the caller's pointer is
    // cleared below.
    if (!scene || !*scene) return;
    FreeScene(*scene);
    *scene = nullptr;
}
