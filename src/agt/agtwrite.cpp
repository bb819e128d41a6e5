/*
 * Turns an AgtWModel into a text document and optionally saves it to disk. A Writer appends blocks
 * to one string and draws every id from a single counter. Blocks refer to each other by id, so
 * mesh, node and texture ids are handed out before the text that uses them. AgtWriteString fixes
 * that order: number first, then emit textures, objects, hierarchy, animation and user data.
 * AgtWriteFile builds the same string and writes it out in one go.
 */
#include "agt/agtwrite.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "platform/platfile.h"

namespace {

// State for one document. Use a fresh Writer for each model, because ids, lookup tables and text
// only ever accumulate.
struct Writer {
    std::string out;
    // Starts above zero, which leaves id 0 free to mean "no object" in references.
    uint32_t next = 0x100;
    // Both run parallel to the model's own vectors: meshIds[i] is the id of meshes[i],
    // textureIds[i] that of textures[i].
    std::vector<uint32_t> meshIds, textureIds;
    // Node name to (id of the child list holding it, position in that list). Nodes have no id of
    // their own.
    std::map<std::string, std::pair<uint32_t, int>> nodes;

    uint32_t NewId() { return next++; }

    void Put(const char* s) { out += s; }
    void Put(const std::string& s) { out += s; }
    void Indent(int d) { out.append(std::size_t(d) * 2, ' '); }

    // Formats a reference: id 0x102 with sub 3 gives "&00000102:3 ". A sub of 0 is dropped, so the
    // first node of a list is written as the bare list id.
    static std::string Agid(uint32_t id, int sub = 0) {
        char b[32];
        if (sub) std::snprintf(b, sizeof b, "&%08X:%d ", id, sub);
        else std::snprintf(b, sizeof b, "&%08X ", id);
        return b;
    }
    static std::string Long(int32_t v) { return std::to_string(v) + ":L "; }
    // to_string promotes the byte to int, so 65 comes out as "65:C " and not as the letter A.
    static std::string Byte(uint8_t v) { return std::to_string(v) + ":C "; }
    static std::string Float(float f) {
        // NaN and infinity would print as words rather than numbers, so they become 0.
        if (!std::isfinite(f)) f = 0;
        char b[32];
        // Nine significant digits are enough for a float to read back to the same value; 0.1f
        // prints as 0.100000001.
        std::snprintf(b, sizeof b, "%.9g ", double(f));
        return b;
    }
    static std::string Point(const Point3AG& p) { return "{ " + Float(p.x) + Float(p.y) + Float(p.z) + "} "; }
    // Wraps the text in braces. A closing brace inside it would end the name early, and line
    // breaks would split it, so those characters are dropped. An opening brace is kept.
    static std::string Name(const std::string& s) {
        std::string r = "{";
        for (char c : s)
            if (c != '}' && c != '\n' && c != '\r') r += c;
        return r + "} ";
    }
    // The reader's limit on a name (511 characters).
    static std::string ShortName(const std::string& s) { return Name(s.substr(0, 511)); }

    // Must run before Mesh, which looks up textureIds and would otherwise write the null id for
    // each polygon. With no textures the block is left out.
    void Textures(const AgtWModel& m) {
        for (std::size_t i = 0; i < m.textures.size(); ++i) textureIds.push_back(NewId());
        if (m.textures.empty()) return;
        Put("@Textures " + Agid(NewId()) + "{\n");
        for (std::size_t i = 0; i < m.textures.size(); ++i)
            Put("  @BitmapTexture " + Agid(textureIds[i]) + "{ " + ShortName(m.textures[i]) + "}\n");
        Put("}\n");
    }

    void Mesh(const AgtWModel& m, std::size_t index) {
        const AgtWMesh& mesh = m.meshes[index];
        Put(std::string("  @") + (mesh.quad ? "QuadMesh " : "TriMesh ") + Agid(meshIds[index]) + "{\n");
        Put("    @3DPointArray " + Agid(NewId()) + Long(int32_t(mesh.points.size())) + "{\n");
        for (const Point3AG& p : mesh.points) Put("      " + Point(p) + "\n");
        Put("    }\n");
        Put("    @NormalArray " + Agid(NewId()) + Long(int32_t(mesh.normals.size())) + "{\n");
        for (const Point3AG& p : mesh.normals) Put("      " + Point(p) + "\n");
        Put("    }\n");
        // Two passes sort polygons by vertex count: first those without exactly four vertices,
        // then those with four. Counts 3, 4, 3 give a TriangleArray of two and then a
        // QuadrangleArray of one, so the order in the output can differ from the model's.
        // mesh.quad affects only the outer keyword.
        for (int quads = 0; quads < 2; ++quads) {
            std::vector<const AgtWPolygon*> list;
            for (const AgtWPolygon& p : mesh.polygons)
                if ((p.vertices.size() == 4) == bool(quads)) list.push_back(&p);
            // Skipping here, before any id is drawn, avoids an empty array block.
            if (list.empty()) continue;
            Put(std::string("    @") + (quads ? "QuadrangleArray " : "TriangleArray ") + Agid(NewId()) + "{\n");
            Put("      @Polygon " + Agid(NewId()) + Long(int32_t(list.size())) + "{\n");
            for (const AgtWPolygon* p : list) {
                Put("        { @PolygonVertex " + Agid(NewId()) + Long(int32_t(p->vertices.size())) + "{\n");
                for (const AgtWVertex& v : p->vertices) {
                    Put("          { " + Long(v.point) + Long(v.normal) + "{ " + Byte(v.r) + Byte(v.g) + Byte(v.b) +
                        "} ");
                    if (v.hasUV) Put("{ " + Float(v.u) + Float(v.v) + "} ");
                    Put("}\n");
                }
                // A negative or out-of-range texture index becomes the null id.
                uint32_t tex = (p->texture >= 0 && std::size_t(p->texture) < textureIds.size())
                                   ? textureIds[std::size_t(p->texture)]
                                   : 0;
                Put("        } " + std::to_string(p->shortField) + " " + Byte(p->flags) + Agid(tex) + "}\n");
            }
            Put("      }\n    }\n");
        }
        Put("  }\n");
    }

    void Cameras(const AgtWModel& m) {
        for (const AgtWCamera& c : m.cameras) {
            // An unknown node name, or a model without a hierarchy, gives the null id; the camera
            // is still written.
            auto it = nodes.find(c.node);
            uint32_t id = it == nodes.end() ? 0 : it->second.first;
            int sub = it == nodes.end() ? 0 : it->second.second;
            Put("  @Camera " + Agid(NewId()) + "{ " + Agid(id, sub) + Float(c.fovDegrees) + "}\n");
        }
    }

    // Hands out the node pairs before anything refers to them.
    void NumberNodes(const std::vector<AgtWNode>& list, uint32_t* ids, std::vector<uint32_t>& order) {
        uint32_t l = NewId();
        order.push_back(l);
        *ids = l;
        for (std::size_t i = 0; i < list.size(); ++i) {
            // emplace keeps the first entry, so when names repeat, references go to the node met
            // first in this walk.
            nodes.emplace(list[i].name, std::make_pair(l, int(i)));
            if (!list[i].children.empty()) {
                uint32_t dummy;
                NumberNodes(list[i].children, &dummy, order);
            }
        }
    }

    // Has to visit lists exactly as NumberNodes did: a node's children before its next sibling,
    // and empty child lists skipped. pos is shared by the whole recursion, so any difference would
    // give lists the wrong ids and break references to their nodes.
    void ChildList(const std::vector<AgtWNode>& list, const std::vector<uint32_t>& order, std::size_t& pos, int d) {
        uint32_t l = order[pos++];
        Indent(d);
        Put("@Child " + Agid(l) + Long(int32_t(list.size())) + "{\n");
        for (const AgtWNode& n : list) {
            Indent(d + 1);
            Put("{ " + ShortName(n.name));
            // An invalid mesh index writes nothing at all here, unlike MeshRef, which writes the
            // null id.
            if (n.mesh >= 0 && std::size_t(n.mesh) < meshIds.size()) Put(Agid(meshIds[std::size_t(n.mesh)]));
            Put("\n");
            if (n.transform != AGTW_NONE) {
                Indent(d + 2);
                Put("@Transform " + Agid(NewId()) + "{ ");
                if (n.transform == AGTW_MATRIX4X4) {
                    Put("@Matrix4X4 " + Agid(NewId()) + "{ ");
                    // The translation becomes the fourth column: row 1 is matrix[3], matrix[4],
                    // matrix[5], translation[1]. The constant last row is added below.
                    for (int r = 0; r < 3; ++r)
                        Put("{ " + Float(n.matrix[r * 3]) + Float(n.matrix[r * 3 + 1]) + Float(n.matrix[r * 3 + 2]) +
                            Float(n.translation[r]) + "} ");
                    Put("{ 0 0 0 1 } } ");
                } else if (n.transform == AGTW_MATRIX3X3) {
                    Put("@Matrix3X3 " + Agid(NewId()) + "{ ");
                    for (int r = 0; r < 3; ++r)
                        Put("{ " + Float(n.matrix[r * 3]) + Float(n.matrix[r * 3 + 1]) + Float(n.matrix[r * 3 + 2]) +
                            "} ");
                    // In this form the translation follows the three rows as a group of its own.
                    Put("{ " + Float(n.translation[0]) + Float(n.translation[1]) + Float(n.translation[2]) + "} } ");
                } else {
                    Put("@ComponentTransform " + Agid(NewId()));
                }
                Put("}\n");
            }
            if (!n.children.empty()) ChildList(n.children, order, pos, d + 2);
            Indent(d + 1);
            Put("}\n");
        }
        Indent(d);
        Put("}\n");
    }

    static const char* Keyword(int32_t kind) {
        switch (kind) {
        case AGT_SCALE3D: return "Scale3D";
        case AGT_ROTATE_EULER_X: return "RotateEulerX";
        case AGT_ROTATE_EULER_Y: return "RotateEulerY";
        case AGT_ROTATE_EULER_Z: return "RotateEulerZ";
        case AGT_ROTATE_QUATERNION: return "RotateQuaternion";
        case AGT_TRANSLATE3D: return "Translate3D";
        case AGT_FLIP: return "Flip";
        case AGT_VERTEX3D: return "Vertex3D";
        case AGT_FIELD_OF_VIEW: return "FieldOfView";
        default: return nullptr;
        }
    }

    void Track(const AgtWTrack& t) {
        const char* word = Keyword(t.kind);
        // Unknown kinds are dropped before an id is drawn or text written. A new kind needs an
        // entry in Keyword and, unless it holds a single float, a case in the switch below.
        if (!word) return;
        auto it = nodes.find(t.node);
        uint32_t id = it == nodes.end() ? 0 : it->second.first;
        int sub = it == nodes.end() ? 0 : it->second.second;
        Put("  @AnimateParameter " + Agid(NewId()) + "{ " + Agid(id, sub) + word + "\n");
        Put("    @KeyFrame " + Agid(NewId()) + Long(int32_t(t.keys.size())) + "{\n");
        for (const AgtWKey& k : t.keys) {
            Put("      { " + Long(k.frame));
            switch (t.kind) {
            case AGT_SCALE3D:
            case AGT_TRANSLATE3D: Put(Point({k.value[0], k.value[1], k.value[2]})); break;
            case AGT_ROTATE_QUATERNION:
                Put("{ " + Float(k.value[0]) + Float(k.value[1]) + Float(k.value[2]) + Float(k.value[3]) + "} ");
                break;
            // A flip key carries only its frame number.
            case AGT_FLIP: break;
            case AGT_VERTEX3D:
                Put("@ChangeVertex3D " + Long(int32_t(k.changes.size())) + "{ ");
                for (const auto& c : k.changes) Put("{ " + Long(c.first) + Point(c.second) + "} ");
                Put("} ");
                break;
            // The Euler rotations and the field of view each use value[0] alone.
            default: Put(Float(k.value[0])); break;
            }
            Put("}\n");
        }
        Put("    }\n  }\n");
    }

    std::string NodeRef(const std::string& name) {
        auto it = nodes.find(name);
        return it == nodes.end() ? Agid(0) : Agid(it->second.first, it->second.second);
    }
    std::string MeshRef(int mesh) {
        return (mesh >= 0 && std::size_t(mesh) < meshIds.size()) ? Agid(meshIds[std::size_t(mesh)]) : Agid(0);
    }

    void UserData(const AgtWModel& m) {
        if (m.skins.empty() && m.bones.empty()) return;
        Put("@UserData " + Agid(NewId()) + "{\n");
        for (const AgtWSkin& s : m.skins) {
            Put("  @UserDataNode " + Agid(NewId()) + "{\n");
            Put("    @AGIDArray " + Agid(NewId()) + Long(1) + "{ " + MeshRef(s.mesh) + "}\n");
            // The two NewId calls may run in either order; the ids stay distinct, but nothing
            // should depend on which is lower.
            Put("    @SkinMeshUserData " + Agid(NewId()) + "{ @AGIDArray " + Agid(NewId()) +
                Long(int32_t(s.bones.size())) + "{ ");
            for (const std::string& b : s.bones) Put(NodeRef(b));
            Put("} }\n  }\n");
        }
        for (const AgtWBone& b : m.bones) {
            Put("  @UserDataNode " + Agid(NewId()) + "{\n");
            Put("    @AGIDArray " + Agid(NewId()) + Long(1) + "{ " + NodeRef(b.node) + "}\n");
            Put("    @SkinBoneUserData " + Agid(NewId()) + "{\n");
            Put("      @SkinLinkArray " + Agid(NewId()) + Long(int32_t(b.links.size())) + "{\n");
            for (const AgtWSkinLink& l : b.links) {
                Put("        { " + NodeRef(l.node) + "@SkinMeshArray " + Agid(NewId()) +
                    Long(int32_t(l.entries.size())) + "{\n");
                for (const AgtWSkinEntry& e : l.entries) {
                    Put("          { " + MeshRef(e.mesh) + "@SkinVertexArray " + Agid(NewId()) +
                        Long(int32_t(e.vertices.size())) + "{\n");
                    // One id is shared by the vertices of this entry, with the vertex index as the
                    // sub number; index 0 therefore prints without a suffix.
                    uint32_t vid = NewId();
                    for (const AgtWSkinVertex& v : e.vertices)
                        Put("            { " + Agid(vid, v.index) + Point(v.pos) + "}\n");
                    Put("          } }\n");
                }
                Put("        } }\n");
            }
            Put("      }\n    }\n  }\n");
        }
        Put("}\n");
    }
};

}  // namespace

std::string AgtWriteString(const AgtWModel& model) {
    Writer w;
    w.Put("// written by quenor\n@AGFLI-T01.00 \n");
    // Mesh ids come first, so with two meshes they are 0x100 and 0x101, and the root child list
    // gets 0x102.
    for (std::size_t i = 0; i < model.meshes.size(); ++i) w.meshIds.push_back(w.NewId());
    uint32_t rootList = 0;
    std::vector<uint32_t> order;
    // Without a hierarchy the name table stays empty, and node references in cameras, tracks and
    // skin data all become the null id.
    if (model.hierarchy) w.NumberNodes(model.roots, &rootList, order);
    w.Textures(model);
    w.Put("@Objects " + Writer::Agid(w.NewId()) + "{\n");
    for (std::size_t i = 0; i < model.meshes.size(); ++i) w.Mesh(model, i);
    w.Cameras(model);
    w.Put("}\n");
    if (model.hierarchy) {
        w.Put("@Hierarchy " + Writer::Agid(w.NewId()) + "{\n");
        // A hierarchy with no roots still gets its block, but an empty one.
        if (!model.roots.empty()) {
            std::size_t pos = 0;
            w.ChildList(model.roots, order, pos, 1);
        }
        w.Put("}\n");
    }
    // Tracks alone are enough to open the block. A negative total also opens it, but is written as
    // 0.
    if (model.frameTotal != 0 || !model.tracks.empty()) {
        w.Put("@Animation " + Writer::Agid(w.NewId()) + "{ " +
              std::to_string(model.frameTotal < 0 ? 0 : model.frameTotal) + ":L \n");
        for (const AgtWTrack& t : model.tracks) w.Track(t);
        w.Put("}\n");
    }
    w.UserData(model);
    return w.out;
}

bool AgtWriteFile(const char* path, const AgtWModel& model) {
    // The text is complete before the file is opened, so an exception while building it leaves the
    // file untouched.
    std::string text = AgtWriteString(model);
    FILE* f = PlatFileOpen(path, "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose stands on the left so that it runs even after a short write. Its result counts too,
    // since buffered data may fail to reach the disk only at this point. On failure a partial file
    // can remain.
    return std::fclose(f) == 0 && ok;
}
