// Animation file writers.
#include "engine/animfile.h"

#include <cstdio>
#include <cstring>

namespace {

// Builds complete animation files in memory, appending each field in file order, and then writes
// the result to disk in one go. The binary form is made of raw copies of values and structs, so
// field order and byte order are those of the host. The text forms print integers in decimal and
// the spline floats through Num. The three Make functions touch no file; AnimFileWrite does the
// disk work for binary and text alike.
template <class T>
void Put(std::vector<uint8_t>& out, const T& value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

void PutBytes(std::vector<uint8_t>& out, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}

// Values past the end of the vector are written as 0, so a key keeps its fixed size when data is
// short: 6 floats in v with first 6 and count 6 give 24 zero bytes.
void PutFloats(std::vector<uint8_t>& out, const std::vector<float>& v, size_t first, size_t count) {
    for (size_t i = 0; i < count; ++i) Put(out, first + i < v.size() ? v[first + i] : 0.0f);
}

// Nine significant digits are enough for a 32-bit float to read back as the same value.
std::string Num(float f) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
    return buf;
}

}  // namespace

std::vector<uint8_t> SpaMake(const SpaContent& c) {
    std::vector<uint8_t> out;
    // The counts are set in a copy, so they follow the data and the caller's header stays as it
    // was.
    SpaHeader h = c.Header;
    h.NMatrices = static_cast<uint32_t>(c.NMatrices);
    h.NKeys = static_cast<uint32_t>(c.NKeys);
    h.NMileStones = static_cast<uint32_t>(c.MileStones.size());
    h.HasTrail = c.HasTrail ? 1u : 0u;
    // Refs can raise HasRef but not clear it: with HasRef already 1 and no Refs, each key still
    // gets 12 zero floats.
    if (!c.Refs.empty()) h.HasRef = 1;
    Put(out, h);
    if (h.Hierarchical) PutBytes(out, &c.Hier, SPA_HIER_BYTES);
    else Put(out, c.RootMoves);
    if (c.HasTrail) Put(out, c.Trail);
    for (const MileStonePair& m : c.MileStones) Put(out, m);
    // Floats per key: 2 matrices make 24, so the transforms of key 3 start at float 72.
    const size_t perKey = static_cast<size_t>(c.NMatrices) * 12;
    for (int32_t k = 0; k < c.NKeys; ++k) {
        PutFloats(out, c.Transforms, k * perKey, perKey);
        PutFloats(out, c.Boxes, static_cast<size_t>(k) * 6, 6);
        if (h.HasRef) PutFloats(out, c.Refs, static_cast<size_t>(k) * 12, 12);
    }
    return out;
}

bool SpaWriteFile(const std::string& path, const SpaContent& content) {
    const std::vector<uint8_t> bytes = SpaMake(content);
    // Building the string from a range keeps the zero bytes in the binary data.
    return AnimFileWrite(path, std::string(bytes.begin(), bytes.end()));
}

std::string SplineFileMake(const SplineFileContent& c) {
    std::string s = c.Type + " " + std::to_string(c.Hierarchical) + " " + std::to_string(c.HierA) + " " +
                    std::to_string(c.HierB) + " " + std::to_string(c.LengthMode) + " " + c.FrameName + " " +
                    std::to_string(c.SndAnim) + "\n";
    s += std::to_string(c.Keys.size()) + "\n";
    for (const SplineFileKey& k : c.Keys) {
        // A pause key takes one line and has no control points.
        if (k.Pause) {
            s += Num(k.Duration) + " " + std::to_string(k.TurnCount) + "\n";
            continue;
        }
        // Lines go by axis, not by point: the x of all three points, then y, then z. Duration
        // stands on the x line.
        s += Num(k.P0[0]) + " " + Num(k.P1[0]) + " " + Num(k.P2[0]) + " " + Num(k.Duration) + "\n";
        s += Num(k.P0[1]) + " " + Num(k.P1[1]) + " " + Num(k.P2[1]) + "\n";
        s += Num(k.P0[2]) + " " + Num(k.P1[2]) + " " + Num(k.P2[2]) + "\n";
    }
    if (c.Type == "mbspline") s += Num(c.End[0]) + " " + Num(c.End[1]) + " " + Num(c.End[2]) + "\n";
    return s;
}

std::string TanFileMake(const TanContent& c) {
    char line[128];
    std::snprintf(line, sizeof line, "%d %d %d %d %E\n", static_cast<int>(c.Frames.size()), c.Unused, c.SndAnim,
                  static_cast<int>(c.Users.size()), static_cast<double>(c.DeltaT));
    std::string s = line;
    s += std::to_string(c.MileStones.size()) + " " + std::to_string(c.HandleFlag) + "\n";
    // The handle line exists only when the flag printed just before it is nonzero.
    if (c.HandleFlag)
        s += std::to_string(c.HandleA) + " " + std::to_string(c.HandleB) + " " + std::to_string(c.HandleC) + "\n";
    for (const MileStonePair& m : c.MileStones) s += std::to_string(m.From) + " " + std::to_string(m.Loop) + "\n";
    for (int32_t f : c.Frames) s += std::to_string(f) + "\n";
    for (const TanUser& u : c.Users) s += std::to_string(u.Start) + " " + u.Visual + "\n";
    return s;
}

bool AnimFileWrite(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose comes first so that the file is closed even after a short write; its result counts
    // because buffered data may fail to reach the disk only then.
    return std::fclose(f) == 0 && ok;
}
