// The default models: the six venues (one pitch and its stands; the bronx
// adds its banners and the sign the ball can strike) with their light files,
// the ball and its shadow, and the player reference model with the textures it is dressed in.
// Geometry is described here in the engine's axes (y up); the AGT files keep
// z up, so points are written with y and z exchanged and the corner order of
// every triangle reversed to keep its front side.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "agt/agtwrite.h"
#include "engine/animfile.h"
#include "engine/numsettings.h"
#include "engine/ppm.h"
#include "mkdata/figure.h"
#include "mkdata/mkdata.h"

namespace {

struct V3 {
    float x, y, z;
};
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 Normalised(V3 a) {
    const float l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return l > 0 ? V3{a.x / l, a.y / l, a.z / l} : V3{0, 1, 0};
}

struct Rgb8 {
    uint8_t r, g, b;
};

// Builds one mesh from triangles given in engine axes.
class MeshMaker {
public:
    AgtWMesh mesh;

    // Corners in front-side order: the cross product of (b - a) and (c - a)
    // points out of the front.
    void Tri(V3 a, V3 b, V3 c, Rgb8 colour, int texture = -1, const float* uv = nullptr) {
        const V3 n = Normalised(Cross(b - a, c - a));
        const int32_t normal = int32_t(mesh.normals.size());
        mesh.normals.push_back({n.x, n.z, n.y});
        AgtWPolygon poly;
        poly.texture = texture;
        const V3 corners[3] = {a, b, c};
        for (int i = 2; i >= 0; --i) {
            AgtWVertex v;
            v.point = int32_t(mesh.points.size());
            mesh.points.push_back({corners[i].x, corners[i].z, corners[i].y});
            v.normal = normal;
            v.r = colour.r;
            v.g = colour.g;
            v.b = colour.b;
            if (uv) {
                v.hasUV = true;
                v.u = uv[i * 2];
                v.v = uv[i * 2 + 1];
            }
            poly.vertices.push_back(v);
        }
        mesh.polygons.push_back(poly);
    }
    // A quad a-b-c-d (in order round its edge), two triangles.
    void Quad(V3 a, V3 b, V3 c, V3 d, Rgb8 colour, int texture = -1, const float* uv = nullptr) {
        if (uv) {
            const float uv1[6] = {uv[0], uv[1], uv[2], uv[3], uv[4], uv[5]};
            const float uv2[6] = {uv[0], uv[1], uv[4], uv[5], uv[6], uv[7]};
            Tri(a, b, c, colour, texture, uv1);
            Tri(a, c, d, colour, texture, uv2);
        } else {
            Tri(a, b, c, colour, texture);
            Tri(a, c, d, colour, texture);
        }
    }
    void TwoSidedQuad(V3 a, V3 b, V3 c, V3 d, Rgb8 colour, int texture = -1, const float* uv = nullptr) {
        Quad(a, b, c, d, colour, texture, uv);
        if (uv) {
            const float back[8] = {uv[0], uv[1], uv[6], uv[7], uv[4], uv[5], uv[2], uv[3]};
            Quad(a, d, c, b, colour, texture, back);
        } else {
            Quad(a, d, c, b, colour, texture);
        }
    }
    // An axis-aligned box seen from outside; faces -x, +x, -y, +y, -z, +z.
    void Box(V3 lo, V3 hi, Rgb8 colour, const int* textures = nullptr, float uvScale = 0) {
        const V3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                         {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
        const int faces[6][4] = {{0, 3, 7, 4}, {1, 5, 6, 2}, {0, 4, 5, 1}, {3, 2, 6, 7}, {0, 1, 2, 3}, {4, 7, 6, 5}};
        for (int f = 0; f < 6; ++f) {
            const int tex = textures ? textures[f] : -1;
            const float s = uvScale > 0 ? uvScale : 1.0f;
            const float uv[8] = {0, s, 0, 0, s, 0, s, s};
            Quad(p[faces[f][3]], p[faces[f][2]], p[faces[f][1]], p[faces[f][0]], colour, tex, tex >= 0 ? uv : nullptr);
        }
    }
};

AgtWNode Node(const std::string& name, int mesh, V3 at = {0, 0, 0}) {
    AgtWNode n;
    n.name = name;
    n.mesh = mesh;
    n.transform = AGTW_MATRIX3X3;
    n.translation[0] = at.x;
    n.translation[1] = at.z;
    n.translation[2] = at.y;
    return n;
}

int AddMesh(AgtWModel& model, const MeshMaker& m) {
    model.meshes.push_back(m.mesh);
    return int(model.meshes.size()) - 1;
}

constexpr Rgb8 kWhite{255, 255, 255};

// ------------------------------------------------------------------ the venue

void PitchLines(MeshMaker& m) {
    const float y = 0.6f, w = 2.5f;
    const Rgb8 c{245, 245, 245};
    auto strip = [&](float x0, float z0, float x1, float z1) {  // axis-aligned, x0<x1, z0<z1
        m.Quad({x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}, c);
    };
    strip(-625 - w, -437.5f - w, 625 + w, -437.5f + w);
    strip(-625 - w, 437.5f - w, 625 + w, 437.5f + w);
    strip(-625 - w, -437.5f, -625 + w, 437.5f);
    strip(625 - w, -437.5f, 625 + w, 437.5f);
    strip(-w, -437.5f, w, 437.5f);
    for (float s : {-1.0f, 1.0f}) {  // penalty areas
        const float gx = 625 * s, ax = (625 - 120) * s;
        strip(std::fmin(gx, ax), -180 - w, std::fmax(gx, ax), -180 + w);
        strip(std::fmin(gx, ax), 180 - w, std::fmax(gx, ax), 180 + w);
        strip(ax - w, -180, ax + w, 180);
    }
    const int seg = 32;  // centre circle
    for (int i = 0; i < seg; ++i) {
        const float a0 = 6.2831853f * i / seg, a1 = 6.2831853f * (i + 1) / seg;
        const float r0 = 80 - w, r1 = 80 + w;
        m.Quad({r0 * std::cos(a0), y, r0 * std::sin(a0)}, {r0 * std::cos(a1), y, r0 * std::sin(a1)},
               {r1 * std::cos(a1), y, r1 * std::sin(a1)}, {r1 * std::cos(a0), y, r1 * std::sin(a0)}, c);
    }
}

void Goal(MeshMaker& frame, MeshMaker& net, float side) {
    const float x = 625 * side, depth = 35 * side, h = 50, half = 60, t = 2;
    const Rgb8 post{250, 250, 250};
    frame.Box({x - t, 0, -half - t}, {x + t, h, -half + t}, post);
    frame.Box({x - t, 0, half - t}, {x + t, h, half + t}, post);
    frame.Box({x - t, h - t, -half - t}, {x + t, h + t, half + t}, post);
    const float bx = x + depth;
    const float uvBack[8] = {0, 2, 0, 0, 5, 0, 5, 2};
    const float uvSide[8] = {0, 2, 0, 0, 1, 0, 1, 2};
    net.TwoSidedQuad({bx, 0, -half}, {bx, h, -half}, {bx, h, half}, {bx, 0, half}, kWhite, 0, uvBack);
    net.TwoSidedQuad({x, 0, -half}, {x, h, -half}, {bx, h, -half}, {bx, 0, -half}, kWhite, 0, uvSide);
    net.TwoSidedQuad({x, 0, half}, {x, h, half}, {bx, h, half}, {bx, 0, half}, kWhite, 0, uvSide);
    net.TwoSidedQuad({x, h, -half}, {x, h, half}, {bx, h, half}, {bx, h, -half}, kWhite, 0, uvBack);
}

// Stepped terraces facing the pitch; dir is the unit direction away from it.
// The ball that flies into them bounces by their textures' materials (the
// digit a texture name starts with): seats on the risers, concrete treads.
void Stand(MeshMaker& m, V3 start, V3 along, float length, V3 dir, int texture, int treadTexture) {
    const int steps = 5;
    const float rise = 28, run = 40;
    for (int s = 0; s < steps; ++s) {
        const float d0 = s * run, d1 = (s + 1) * run, y0 = s * rise, y1 = (s + 1) * rise;
        auto P = [&](float d, float y, float l) {
            return V3{start.x + dir.x * d + along.x * l, y, start.z + dir.z * d + along.z * l};
        };
        const float uvTread[8] = {0, 1, 0, 0, length / 80, 0, length / 80, 1};
        // The riser faces the pitch, the tread faces up.
        const V3 a = P(d0, y0, 0), b = P(d0, y1, 0), c = P(d0, y1, length), d = P(d0, y0, length);
        const V3 nr = Cross(b - a, c - a);
        if (nr.x * -dir.x + nr.z * -dir.z >= 0) m.Quad(a, b, c, d, kWhite, texture, uvTread);
        else m.Quad(a, d, c, b, kWhite, texture, uvTread);
        const V3 e = P(d0, y1, 0), f = P(d1, y1, 0), g = P(d1, y1, length), h = P(d0, y1, length);
        const float uvStep[8] = {0, 1, 0, 0, length / 80, 0, length / 80, 1};
        if (Cross(f - e, g - e).y >= 0) m.Quad(e, f, g, h, Rgb8{150, 150, 160}, treadTexture, uvStep);
        else m.Quad(e, h, g, f, Rgb8{150, 150, 160}, treadTexture, uvStep);
    }
}

// The venue's moving parts: a flag beside the far touchline (its cloth swings
// about the pole, a keyframe animation of the "flag" frame), an advertising
// board on the near touchline whose picture changes (a texture animation of
// the "board" visual), and a bird circling over the pitch on a closed spline.
constexpr float kFlagX = 0, kFlagZ = 470, kFlagTop = 115;
constexpr float kBirdHeight = 260, kBirdRadius = 560;

void VenueProps(AgtWModel& model, AgtWNode& root, int boardTexture) {
    MeshMaker pole;
    pole.Box({kFlagX - 1.5f, 0, kFlagZ - 1.5f}, {kFlagX + 1.5f, kFlagTop + 5, kFlagZ + 1.5f}, Rgb8{230, 230, 230});
    root.children.push_back(Node("flagpole", AddMesh(model, pole)));
    // The cloth hangs from the pole top in its own frame, so that turning the
    // frame swings it about the pole.
    MeshMaker cloth;
    const Rgb8 red{220, 30, 40}, yellow{250, 210, 40};
    for (int stripe = 0; stripe < 3; ++stripe) {
        const float y0 = -40 + stripe * 13.33f, y1 = y0 + 13.33f;
        cloth.TwoSidedQuad({0, y0, 0}, {0, y1, 0}, {60, y1, 0}, {60, y0, 0}, stripe == 1 ? yellow : red);
    }
    root.children.push_back(Node("flag", AddMesh(model, cloth), {kFlagX, kFlagTop, kFlagZ}));
    // The board faces the pitch (and the main camera) from the near side.
    MeshMaker board;
    const float uv[8] = {0, 1, 0, 0, 1, 0, 1, 1};
    board.Quad({-150, 2, -470}, {-150, 42, -470}, {150, 42, -470}, {150, 2, -470}, kWhite, boardTexture, uv);
    board.Box({-152, 0, -468}, {152, 2, -466}, Rgb8{60, 60, 60});
    root.children.push_back(Node("board", AddMesh(model, board)));
    MeshMaker bird;
    const Rgb8 dark{40, 40, 45};
    bird.TwoSidedQuad({-9, 0, -2}, {-9, 1, 2}, {0, 1, 4}, {0, 0, -4}, dark);
    bird.TwoSidedQuad({0, 0, -4}, {0, 1, 4}, {9, 1, 2}, {9, 0, -2}, dark);
    root.children.push_back(Node("bird", AddMesh(model, bird), {kBirdRadius, kBirdHeight, 0}));
}

// The flag's swing: a loop of the "flag" frame's whole transform (it stays
// on the pole top and turns about it).
SpaContent FlagSwing() {
    SpaContent c;
    const int keys = 40;
    c.NMatrices = 1;
    c.NKeys = keys;
    c.Header.KeyTime = 40;
    c.Header.Hierarchical = 1;
    c.Hier.HierA = 1;       // visible while stopped
    c.Hier.LengthMode = 1;  // loops over its last key's time
    std::snprintf(c.Hier.FrameName, sizeof c.Hier.FrameName, "flag");
    for (int k = 0; k < keys; ++k) {
        const float w = 6.2831853f * float(k) / float(keys - 1);
        const float yaw = 0.7f * std::sin(w), flutter = 0.12f * std::sin(3 * w);
        const float cy = std::cos(yaw), sy = std::sin(yaw), cf = std::cos(flutter), sf = std::sin(flutter);
        // A turn about y by yaw, then a little about x (rows for row vectors).
        const float rot[9] = {cy, sy * sf, -sy * cf, 0, cf, sf, sy, -cy * sf, cy * cf};
        for (float v : rot) c.Transforms.push_back(v);
        for (float v : {kFlagX, kFlagTop, kFlagZ}) c.Transforms.push_back(v);
        for (float v : {0.0f, -40.0f, -40.0f, 60.0f, 0.0f, 40.0f}) c.Boxes.push_back(v);
    }
    return c;
}

// A closed path of four quarter circles over the pitch.
SplineFileContent BirdPath() {
    SplineFileContent c;
    c.Type = "cbspline";
    c.Hierarchical = 1;
    c.HierA = 1;
    c.LengthMode = 1;
    c.FrameName = "bird";
    const float k = 0.5523f * kBirdRadius;
    for (int q = 0; q < 4; ++q) {
        const float a0 = 1.5707963f * float(q), a1 = a0 + 1.5707963f;
        const float p0[3] = {kBirdRadius * std::cos(a0), kBirdHeight, kBirdRadius * std::sin(a0)};
        const float p3[3] = {kBirdRadius * std::cos(a1), kBirdHeight + 20 * (q % 2 ? -1.0f : 1.0f),
                             kBirdRadius * std::sin(a1)};
        SplineFileKey key;
        for (int i = 0; i < 3; ++i) key.P0[i] = p0[i];
        key.P1[0] = p0[0] - k * std::sin(a0), key.P1[1] = p0[1], key.P1[2] = p0[2] + k * std::cos(a0);
        key.P2[0] = p3[0] + k * std::sin(a1), key.P2[1] = p3[1], key.P2[2] = p3[2] - k * std::cos(a1);
        key.Duration = 2500;
        c.Keys.push_back(key);
    }
    return c;
}

// The board's pictures: four colours with a bar pattern, shown in turn.
bool WriteBoard(const std::string& root) {
    const std::string dir = root + "/data/texture_3d/";
    const uint32_t colours[4] = {0xD02020, 0xF0C020, 0x2040D0, 0x20A040};
    for (int f = 0; f < 4; ++f) {
        std::vector<uint8_t> rgb;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 64; ++x) {
                const uint32_t c = (y >= 6 && y < 10 && (x / 4) % 2 == 0) ? 0xF8F8F8 : colours[f];
                rgb.push_back(uint8_t(c >> 16));
                rgb.push_back(uint8_t(c >> 8));
                rgb.push_back(uint8_t(c));
            }
        char name[32];
        std::snprintf(name, sizeof name, "board%02d.ppm", f);
        if (!PpmWrite((dir + name).c_str(), 64, 16, rgb.data(), false)) return false;
    }
    TanContent tan;
    tan.DeltaT = 500;
    tan.HandleFlag = 1;
    tan.HandleA = 1;  // visible while stopped
    tan.HandleC = 1;  // loops
    tan.Frames = {0, 1, 2, 3, 0};
    tan.Users = {{0, "board"}};
    return AnimFileWrite(dir + "board.tan", TanFileMake(tan));
}

bool WriteVenue(const std::string& models, const std::string& name) {
    AgtWModel model;
    // Materials: "2_crowd" seats (3), "1_step" concrete (2); the rest 0.
    model.textures = {"grass.ppm", "_Tnet.ppm", "2_crowd.ppm", "1_step.ppm"};
    AgtWNode root = Node(name, -1);

    MeshMaker ground;  // the pitch in tiles, and a darker surround
    for (int i = 0; i < 14; ++i)
        for (int k = 0; k < 10; ++k) {
            const float x0 = -700 + i * 100.0f, x1 = x0 + 100, z0 = -500 + k * 100.0f, z1 = z0 + 100;
            const float uv[8] = {0, 1, 1, 1, 1, 0, 0, 0};
            ground.Quad({x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}, kWhite, 0, uv);
        }
    MeshMaker surround;
    const Rgb8 dark{60, 95, 55};
    surround.Quad({-1600, -0.5f, -1600}, {-1600, -0.5f, 1600}, {-700, -0.5f, 1600}, {-700, -0.5f, -1600}, dark);
    surround.Quad({700, -0.5f, -1600}, {700, -0.5f, 1600}, {1600, -0.5f, 1600}, {1600, -0.5f, -1600}, dark);
    surround.Quad({-700, -0.5f, -1600}, {-700, -0.5f, -500}, {700, -0.5f, -500}, {700, -0.5f, -1600}, dark);
    surround.Quad({-700, -0.5f, 500}, {-700, -0.5f, 1600}, {700, -0.5f, 1600}, {700, -0.5f, 500}, dark);
    MeshMaker lines;
    PitchLines(lines);
    MeshMaker goals, nets;
    Goal(goals, nets, -1);
    Goal(goals, nets, 1);
    MeshMaker stand;
    Stand(stand, {-700, 0, -540}, {1, 0, 0}, 1400, {0, 0, -1}, 2, 3);
    Stand(stand, {700, 0, 540}, {-1, 0, 0}, 1400, {0, 0, 1}, 2, 3);
    Stand(stand, {-760, 0, 440}, {0, 0, -1}, 880, {-1, 0, 0}, 2, 3);
    Stand(stand, {760, 0, -440}, {0, 0, 1}, 880, {1, 0, 0}, 2, 3);
    MeshMaker sky;  // walls far out, pale at the top
    const float R = 1500, H = 1400;
    const V3 c[4] = {{-R, 0, -R}, {R, 0, -R}, {R, 0, R}, {-R, 0, R}};
    for (int i = 0; i < 4; ++i) {
        const V3 a = c[i], b = c[(i + 1) % 4];
        const Rgb8 low{150, 185, 225}, high{110, 150, 215};
        sky.Tri({a.x, -1, a.z}, {b.x, H, b.z}, {a.x, H, a.z}, high);
        sky.Tri({a.x, -1, a.z}, {b.x, -1, b.z}, {b.x, H, b.z}, low);
    }

    root.children.push_back(Node("pitch", AddMesh(model, ground)));
    root.children.push_back(Node("surround", AddMesh(model, surround)));
    root.children.push_back(Node("lines", AddMesh(model, lines)));
    root.children.push_back(Node("goals", AddMesh(model, goals)));
    root.children.push_back(Node("nets", AddMesh(model, nets)));
    root.children.push_back(Node("stand", AddMesh(model, stand)));
    root.children.push_back(Node("E0sky", AddMesh(model, sky)));
    if (name == "bronx") {
        // Banners above the two long stands (the crowd's texture animations)
        // and, on the far stand, the sign the ball can strike.
        model.textures.insert(model.textures.end(), {"bxcrowda01.ppm", "bxcrowdb01.ppm", "vetran01.ppm"});
        const float uv[8] = {0, 1, 0, 0, 1, 0, 1, 1};
        for (int side = 0; side < 2; ++side) {
            MeshMaker banner;
            const float z = side ? 745.0f : -745.0f, y0 = 145, y1 = 175;
            if (side) banner.Quad({-400, y0, z}, {-400, y1, z}, {400, y1, z}, {400, y0, z}, kWhite, 5, uv);
            else banner.Quad({400, y0, z}, {400, y1, z}, {-400, y1, z}, {-400, y0, z}, kWhite, 4, uv);
            root.children.push_back(Node(side ? "bxfanb" : "bxfana", AddMesh(model, banner)));
        }
        MeshMaker sign;
        sign.Quad({200, 60, -600}, {200, 100, -600}, {-200, 100, -600}, {-200, 60, -600}, kWhite, 6, uv);
        root.children.push_back(Node("vetranm", AddMesh(model, sign)));
    }
    if (name == "park") {
        model.textures.push_back("board00.ppm");
        VenueProps(model, root, int(model.textures.size()) - 1);
    }
    model.roots.push_back(root);
    const std::string dir = models + "/" + name + "/" + name;
    if (!MkDataMakeDirs(models + "/" + name)) return false;
    if (!AgtWriteFile((dir + ".agt").c_str(), model)) return false;
    if (name == "park") {
        if (!SpaWriteFile(models + "/park/flag.spa", FlagSwing())) return false;
        if (!AnimFileWrite(models + "/park/bird.spl", SplineFileMake(BirdPath()))) return false;
        // The texture animations' list; the animation lists of every venue
        // are written with the banners they share (mk_overlays.cpp).
        if (!AnimFileWrite(models + "/park/park.taf", "board.tan\n")) return false;
    }
    FILE* f = std::fopen((dir + ".lgt").c_str(), "w");
    if (!f) return false;
    std::fprintf(f, "120 120 120\n-0.4 -1.0 -0.3 0.85 0.85 0.8\n-0.4 -1.0 -0.3 0 0 0");
    std::fclose(f);
    return true;
}

// ------------------------------------------------------------------ the ball

bool WriteBall(const std::string& models) {
    AgtWModel model;
    MeshMaker ball;
    const int slices = 10, stacks = 7;
    const float r = 5.5f;
    auto P = [&](int i, int k) {
        const float th = 3.14159265f * k / stacks, ph = 6.2831853f * i / slices;
        return V3{r * std::sin(th) * std::cos(ph), r * std::cos(th), r * std::sin(th) * std::sin(ph)};
    };
    for (int k = 0; k < stacks; ++k)
        for (int i = 0; i < slices; ++i) {
            const Rgb8 col = ((i + k) % 3 == 0) ? Rgb8{30, 30, 30} : Rgb8{250, 250, 250};
            const V3 a = P(i, k), b = P(i + 1, k), c = P(i + 1, k + 1), d = P(i, k + 1);
            if (k > 0) ball.Tri(a, b, c, col);
            if (k < stacks - 1) ball.Tri(a, c, d, col);
        }
    model.roots.push_back(Node("palla", AddMesh(model, ball)));
    if (!AgtWriteFile((models + "/palla.AGT").c_str(), model)) return false;

    AgtWModel shadowModel;
    shadowModel.textures = {"_Oshadow.ppm"};
    MeshMaker shadow;
    const float s = 8, uv[8] = {0, 1, 0, 0, 1, 0, 1, 1};
    shadow.Quad({-s, 0.3f, -s}, {-s, 0.3f, s}, {s, 0.3f, s}, {s, 0.3f, -s}, kWhite, 0, uv);
    shadowModel.roots.push_back(Node("ballshad", AddMesh(shadowModel, shadow)));
    return AgtWriteFile((models + "/ballshad.AGT").c_str(), shadowModel);
}

// ------------------------------------------------------------------ the player

// The figure as one model: every limb a node of its own at its pivot, so
// that each becomes one joint of the model; the animations pose them in
// model space. Textured with the player slots, or in one plain colour.
AgtWModel FigureModel(bool textured, Rgb8 colour) {
    AgtWModel model;
    if (textured)
        for (const char* t : kPlayerTextures) model.textures.push_back(t);
    for (int j = 0; j < kFigureJoints; ++j) {
        const FigureJoint& fj = kFigure[j];
        MeshMaker limb;
        limb.Box({fj.low[0], fj.low[1], fj.low[2]}, {fj.high[0], fj.high[1], fj.high[2]}, colour,
                 textured ? fj.faces : nullptr);
        float pivot[3];
        FigureRestPivot(j, pivot);
        model.roots.push_back(Node(fj.name, AddMesh(model, limb), {pivot[0], pivot[1], pivot[2]}));
    }
    return model;
}

// A flat square on the ground (y = h) with one texture.
AgtWModel Plate(const char* node, const char* texture, float half, float h) {
    AgtWModel model;
    model.textures = {texture};
    MeshMaker m;
    const float uv[8] = {0, 1, 0, 0, 1, 0, 1, 1};
    m.Quad({-half, h, -half}, {-half, h, half}, {half, h, half}, {half, h, -half}, kWhite, 0, uv);
    model.roots.push_back(Node(node, AddMesh(model, m)));
    return model;
}

// The reference player, its shadow (the same figure, dark), the collision
// skeleton (the same joints), the ground signs, the markers and the mouse
// pointer.
bool WritePlayer(const std::string& models) {
    if (!AgtWriteFile((models + "/Player_Reference.agt").c_str(), FigureModel(true, kWhite))) return false;
    if (!AgtWriteFile((models + "/Player_Shadow.AGT").c_str(), FigureModel(false, Rgb8{20, 20, 20}))) return false;
    if (!AgtWriteFile((models + "/Collision_Reference.AGT").c_str(), FigureModel(false, kWhite))) return false;
    if (!AgtWriteFile((models + "/Signs.AGT").c_str(), Plate("clsign", "_csign_1.ppm", 12.0f, 0.5f))) return false;
    // The marker: an arrow pointing down, in the overlays' units, on a dark
    // rim a little larger and behind it (drawn first), so that the arrow
    // stands apart from a kit of its own colour under it.
    AgtWModel marker;
    marker.textures = {"_csign_1.ppm"};
    MeshMaker arrow;
    const Rgb8 rim{16, 16, 20};
    arrow.Tri({0, -6.2f, 0.5f}, {-5.8f, 5.2f, 0.5f}, {5.8f, 5.2f, 0.5f}, rim);
    arrow.Tri({0, -6.2f, 0.5f}, {5.8f, 5.2f, 0.5f}, {-5.8f, 5.2f, 0.5f}, rim);
    const float uv[6] = {0.5f, 1, 0, 0, 1, 0};
    arrow.Tri({0, -4, 0}, {-4, 4, 0}, {4, 4, 0}, kWhite, 0, uv);
    arrow.Tri({0, -4, 0}, {4, 4, 0}, {-4, 4, 0}, kWhite, 0, uv);
    AgtWNode ssign = Node("ssign", -1);
    ssign.children.push_back(Node("clsign", AddMesh(marker, arrow)));
    marker.roots.push_back(ssign);
    if (!AgtWriteFile((models + "/Pointers.AGT").c_str(), marker)) return false;
    // The mouse pointer: a white arrow with its tip at the hot spot.
    AgtWModel pointer;
    MeshMaker tip;
    tip.Tri({0, 0, 0}, {20, -60, 0}, {60, -20, 0}, kWhite);
    tip.Tri({0, 0, 0}, {60, -20, 0}, {20, -60, 0}, kWhite);
    pointer.roots.push_back(Node("MouseF", AddMesh(pointer, tip)));
    return AgtWriteFile((models + "/Pointer.AGT").c_str(), pointer);
}

// The player's textures (plain kit colours with a little shading) and the crowd.
bool WriteTextures(const std::string& root) {
    const std::string dir = root + "/data/texture_3d/";
    const uint32_t colours[13] = {0xE0B090, 0xE0B090, 0xE0B090, 0xE8B898, 0xE8B898, 0xD8A888, 0x2050D0,
                                  0x2050D0, 0x2050D0, 0xF0F0F0, 0x2050D0, 0x202020, 0x303030};
    for (int t = 0; t < 13; ++t) {
        std::vector<uint8_t> rgb;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                uint32_t c = colours[t];
                // The face gets eyes and a mouth.
                if (t == T_FAC && ((y == 3 && (x == 2 || x == 5)) || (y == 6 && x >= 3 && x <= 4))) c = 0x301810;
                const int shade = (x + y) % 2 ? 0 : 12;
                rgb.push_back(uint8_t(std::max(0, int((c >> 16) & 255) - shade)));
                rgb.push_back(uint8_t(std::max(0, int((c >> 8) & 255) - shade)));
                rgb.push_back(uint8_t(std::max(0, int(c & 255) - shade)));
            }
        if (!PpmWrite((dir + kPlayerTextures[t]).c_str(), 8, 8, rgb.data(), false)) return false;
    }
    // The kick trail: white, fading to the edges.
    std::vector<uint8_t> trail;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint8_t v = uint8_t(255 - 20 * std::abs(2 * y - 7));
            trail.insert(trail.end(), {v, v, v});
        }
    if (!PpmWrite((dir + "_Ttrail.ppm").c_str(), 8, 8, trail.data(), false)) return false;
    std::vector<uint8_t> crowd;
    uint32_t seed = 12345;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            seed = seed * 1103515245u + 12345u;
            const uint32_t pick = (seed >> 16) % 6;
            const uint32_t palette[6] = {0xC03030, 0x3050C0, 0xE0E0E0, 0xE0C040, 0x404040, 0x806050};
            const uint32_t c = (y % 8 < 2) ? 0x505058 : palette[pick];
            crowd.push_back(uint8_t(c >> 16));
            crowd.push_back(uint8_t(c >> 8));
            crowd.push_back(uint8_t(c));
        }
    if (!PpmWrite((dir + "2_crowd.ppm").c_str(), 64, 32, crowd.data(), false)) return false;
    std::vector<uint8_t> step;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint8_t v = uint8_t((x + y) % 4 ? 150 : 132);
            step.insert(step.end(), {v, v, uint8_t(v + 10)});
        }
    return PpmWrite((dir + "1_step.ppm").c_str(), 8, 8, step.data(), false);
}

bool Write(const std::string& root) {
    const std::string models = root + "/data/models";
    if (!MkDataMakeDirs(models) || !MkDataMakeDirs(root + "/data/texture_3d")) return false;
    for (const char* venue : {"quenorgard", "port", "park", "street", "airport", "bronx"})
        if (!WriteVenue(models, venue)) return false;
    return WriteBall(models) && WritePlayer(models) && WriteTextures(root) && WriteBoard(root);
}

MkDataWriter reg("models", Write);

}  // namespace
