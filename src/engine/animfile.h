// Writers of the animation files: binary ".spa" keyframe animations, the
// spline text files and the ".tan" texture-animation lists. The default data
// and the tests make their files with these; the layouts are the ones the
// loaders read.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct MileStonePair {
    int32_t From;  // key count on the unlooped time line
    int32_t Loop;  // key index
};
static_assert(sizeof(MileStonePair) == 8);

// The trail block of a ".spa" file.
struct SpaTrailBlock {
    float Start;
    float End;
    int32_t NStrips;
    float Width;
    uint32_t Red, Green, Blue;
    float Point[3];
    char Joint[30];
    char Texture[30];
};
static_assert(sizeof(SpaTrailBlock) == 100);

// The fixed head of a ".spa" file (fields 1 to 11).
struct SpaHeader {
    uint32_t NMatrices;
    uint32_t NKeys;
    float InitKey;
    float KeyTime;
    uint32_t HasRef;
    float PlayerWeight;
    uint32_t NMileStones;
    uint32_t Hierarchical;
    uint32_t HasTrail;
    uint32_t Tag;
    uint32_t ObjCode;
};
static_assert(sizeof(SpaHeader) == 44);

// The block of a hierarchical animation (field 12a).
struct SpaHierBlock {
    uint32_t HierA, HierB, LengthMode, HierC, SndAnim;
    char FrameName[30];
};
static_assert(sizeof(SpaHierBlock) == 52);  // 50 bytes in the file: no tail padding is written
constexpr uint32_t SPA_HIER_BYTES = 50;

struct SpaContent {
    SpaHeader Header{};      // NMatrices, NKeys, NMileStones and HasTrail are taken from the data below
    SpaHierBlock Hier{};     // written when Header.Hierarchical
    uint32_t RootMoves = 0;  // written otherwise
    bool HasTrail = false;
    SpaTrailBlock Trail{};
    std::vector<MileStonePair> MileStones;
    // Per key: NMatrices transforms of 12 floats, then the box (6 floats),
    // then, with HasRef, a reference block of 12 floats.
    int32_t NMatrices = 1;
    int32_t NKeys = 0;
    std::vector<float> Transforms;  // NKeys * NMatrices * 12
    std::vector<float> Boxes;       // NKeys * 6
    std::vector<float> Refs;        // NKeys * 12, or empty
};

std::vector<uint8_t> SpaMake(const SpaContent& content);
// Writes to a host path. False when the file cannot be written.
bool SpaWriteFile(const std::string& path, const SpaContent& content);

// Spline text files.
struct SplineFileKey {
    bool Pause = false;
    float P0[3]{}, P1[3]{}, P2[3]{};
    float Duration = 0.0f;
    int32_t TurnCount = 0;  // pause keys only
};

struct SplineFileContent {
    std::string Type = "mbspline";  // "cbspline" closed, "mbspline" open
    int32_t Hierarchical = 0;
    int32_t HierA = 0, HierB = 0, LengthMode = 0;
    std::string FrameName;
    int32_t SndAnim = 0;
    std::vector<SplineFileKey> Keys;
    float End[3]{};  // "mbspline" only
};

std::string SplineFileMake(const SplineFileContent& content);

// ".tan" texture-animation files.
struct TanUser {
    int32_t Start = 0;
    std::string Visual;
};

struct TanContent {
    int32_t Unused = 0;
    int32_t SndAnim = 0;
    float DeltaT = 100.0f;
    int32_t HandleFlag = 0;
    int32_t HandleA = 0, HandleB = 0, HandleC = 0;
    std::vector<MileStonePair> MileStones;
    std::vector<int32_t> Frames;  // frame numbers: "%s%02u.ppm"
    std::vector<TanUser> Users;   // at least one
};

std::string TanFileMake(const TanContent& content);

// Writes text or bytes to a host path; false when it cannot be written.
bool AnimFileWrite(const std::string& path, const std::string& text);
