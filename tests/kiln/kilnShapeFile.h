/*
 * Turns a plain description into file bytes in two steps. buildParts lays a shape out as three
 * parallel streams of 32-bit, 16-bit and 8-bit values, with writeMeshBody adding the meshes;
 * writeShape then joins the streams behind a four-word header and appends sequences and materials
 * as plain bytes. writeSequenceFile skips the streams and goes straight to bytes through the same
 * put helpers. The order of the pushes is the file layout, and a shared guard counter marks the
 * section ends in all three streams. Indices and ranges go out as given, without being checked
 * against each other.
 */
#pragma once
// Writes shape and sequence files byte by byte, little-endian, from a plain
// description, so tests build exactly the files they need (and damage them
// on purpose). Depends on nothing of the engine: the generator of the
// script tests' shapes uses it too.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kilnfile
{
using Bytes = std::vector<uint8_t>;

// Shifting takes the lowest byte first whatever the host's byte order: 0x11223344 goes out as 44
// 33 22 11. Callers cast signed values, so -1 becomes four FF bytes.
inline void put32(Bytes& out, uint32_t v)
{
   for (int i = 0; i < 4; i++)
      out.push_back(uint8_t(v >> (8 * i)));
}
// Writes the exact bit pattern, with no rounding or text form: 1.0f is 0x3F800000 and goes out as
// 00 00 80 3F.
inline void putF(Bytes& out, float f)
{
   uint32_t v;
   std::memcpy(&v, &f, 4);
   put32(out, v);
}
// The word stream holds floats beside integers, so they are stored as raw bits. memcpy is the
// defined way to get them; reading through a cast pointer would break the aliasing rules.
inline uint32_t bitsOf(float f)
{
   uint32_t v;
   std::memcpy(&v, &f, 4);
   return v;
}

// Components are 16-bit integers, so in a shape they go to the halfword stream. The default, with
// w at the top of the range, is the identity rotation.
struct Quat
{
   int16_t x = 0, y = 0, z = 0, w = 32767;
};
struct Vec3
{
   float x = 0, y = 0, z = 0;
};

// start and numElements name a range in the mesh's indices. matIndex carries the primitive type in
// its top two bits and the material slot in the low ones.
struct Primitive
{
   uint16_t start, numElements;
   uint32_t matIndex;
};

// The type sits in bits 30 and 31, which leaves the low bits free for the slot: Strip | 5 is
// 0x40000005. Triangles is zero, so or-ing it in changes nothing and only shows the intent.
enum : uint32_t
{
   Triangles = 0u << 30,
   Strip = 1u << 30,
   Fan = 2u << 30,
   NoMaterial = 1u << 28,
};

// One struct serves every kind of mesh. type decides which of the later fields are written at all,
// and a parent decides whether the vertex data is.
struct Mesh
{
   // Type 1 is a skin mesh and adds the rest vertices, bones and influences to the body.
   uint32_t type = 0; // 0 standard, 3 sorted, 4 none
   // parent is the index of the mesh whose vertices this one shares, with -1 for none. With a
   // parent the counts are still written but the data behind them is not.
   int32_t numFrames = 1, numMatFrames = 1, parent = -1;
   float bounds[6] = {-1, -1, -1, 1, 1, 1};
   Vec3 center;
   // Goes out as an integer word, unlike the shape's own radius, which is a float.
   int32_t radius = 1;
   std::vector<Vec3> verts;
   // The count on file is half the size, so the length must be even: 8 floats count as 4.
   std::vector<float> tverts; // pairs
   // Vertices beyond the end of this list get 0, 0, 1; entries beyond the vertex count are not
   // written.
   std::vector<Vec3> norms;   // written only without a parent
   std::vector<Primitive> primitives;
   std::vector<uint16_t> indices;
   std::vector<uint16_t> mergeIndices;
   int32_t vertsPerFrame = -1; // -1: the vertex count
   uint32_t flags = 0;
   // Sorted meshes.
   struct Cluster
   {
      int32_t startPrimitive, endPrimitive;
      Vec3 normal;
      float k;
      int32_t front, back;
   };
   std::vector<Cluster> clusters;
   // Each of these lists is written with its own count, so their lengths need not agree.
   std::vector<int32_t> startCluster, firstVerts, numVerts, firstTVerts;
   bool alwaysWriteDepth = false;
   // Skin meshes: rest vertices, one rest transform (16 floats, identity
   // when empty) per bone, and the influences.
   std::vector<Vec3> initialVerts;
   std::vector<int32_t> bones; // node of each bone
   // These two and weights are parallel lists. Only the size of vertexIndex is written, so all
   // three must have the same length.
   std::vector<int32_t> vertexIndex, boneIndex;
   std::vector<float> weights;
};

// A bit set: member m is bit m % 32 of word m / 32. {1} is the single word 2, and {33} is the
// words 0 and 2.
struct IntSet
{
   std::vector<uint32_t> words;
   IntSet() = default;
   // Not explicit, so a test can assign a braced list straight to a sequence's set.
   IntSet(std::initializer_list<int> members)
   {
      for (int m : members)
         add(m);
   }
   // Takes members from 0 up, since m is used for the index and the shift. Adding a member twice
   // changes nothing.
   void add(int m)
   {
      // New words come zero-filled, so a jump leaves no stray members: add(70) on an empty set
      // makes three words and sets bit 6 of the last.
      if (words.size() <= size_t(m / 32))
         words.resize(m / 32 + 1);
      words[m / 32] |= 1u << (m % 32);
   }
};

struct Sequence
{
   // Used in shape files only. A sequence file puts the name itself as text before the record.
   int32_t nameIndex = 0;
   uint32_t flags = 0;
   int32_t numKeyframes = 1;
   float duration = 1.0f;
   int32_t priority = 0;
   int32_t firstGroundFrame = 0, numGroundFrames = 0;
   int32_t baseRotation = 0, baseTranslation = 0, baseScale = 0, baseObjectState = 0, baseDecalState = 0;
   int32_t firstTrigger = 0, numTriggers = 0;
   float toolBegin = 0.0f;
   IntSet rotation, translation, scale, decal, ifl, vis, frame, matFrame;
};

struct Material
{
   // Its length goes out as a single byte, so at most 255 characters fit.
   std::string name;
   uint32_t flags = 3;
   int32_t reflectance = -1, bump = -1, detail = -1;
   float detailScale = 1.0f, reflectionAmount = 1.0f;
};

// Names of nodes, objects, details, ifls and sequences are indices into names, so the order of
// that list matters.
struct Shape
{
   // Sets just the low byte of the version word; the layout written is that of version 24 whatever
   // the value.
   uint32_t version = 24;
   int32_t exporter = 0;
   struct Node
   {
      int32_t name, parent;
   };
   // Owns numMeshes consecutive entries of meshes from startMesh on. A detail's objectDetail is
   // the offset into that run.
   struct Object
   {
      int32_t name, numMeshes, startMesh, node;
   };
   struct Detail
   {
      int32_t name, subtree, objectDetail;
      float size;
   };
   struct ObjectState
   {
      float visibility;
      int32_t frame, matFrame;
   };
   struct Trigger
   {
      uint32_t state;
      float pos;
   };
   struct Ifl
   {
      int32_t name, materialSlot;
   };
   std::vector<Node> nodes;
   std::vector<Object> objects;
   std::vector<Ifl> ifls;
   // One subtree starting at 0 by default. The subtree count in the header comes from
   // subtreeFirstNode alone, so the other lists must match its length.
   std::vector<int32_t> subtreeFirstNode{0}, subtreeFirstObject{0}, subtreeFirstDecal{0};
   std::vector<int32_t> subtreeNumNodes, subtreeNumObjects, subtreeNumDecals{0}; // empty: derived
   std::vector<Quat> defaultRotations;  // empty: identity per node
   std::vector<Vec3> defaultTranslations;
   // Unlike the defaults above, these and the scales are written as they stand, with their own
   // counts in the header.
   std::vector<Quat> nodeRotations;
   std::vector<Vec3> nodeTranslations;
   std::vector<float> uniformScales;
   std::vector<Vec3> alignedScales;
   std::vector<ObjectState> objectStates; // empty: one visible state per object
   std::vector<Trigger> triggers;
   std::vector<Detail> details;
   std::vector<Mesh> meshes;
   std::vector<std::string> names;
   int32_t smallestVisibleSize = 0, smallestVisibleDetail = 0;
   float radius = 1.0f;
   Vec3 center;
   std::vector<Sequence> sequences;
   std::vector<Material> materials;
};

/// The three parts of the data buffer, with their guard counters.
struct Parts
{
   // Words, halfwords and bytes. Within one stream the order of pushes is fixed; between streams
   // only the guards tie positions together.
   std::vector<uint32_t> w;
   std::vector<uint16_t> h;
   std::vector<uint8_t> b;
   uint32_t guards = 0;

   // Puts the same number in all three streams, so a reader out of step in any one of them meets a
   // wrong value at the next section end. The byte copy wraps to 0 after 255, the halfword copy
   // after 65535.
   void guard()
   {
      w.push_back(guards);
      h.push_back(uint16_t(guards));
      b.push_back(uint8_t(guards));
      guards++;
   }
   void f(float v) { w.push_back(bitsOf(v)); }
   void v3(const Vec3& v)
   {
      f(v.x);
      f(v.y);
      f(v.z);
   }
   void q(const Quat& r)
   {
      h.push_back(uint16_t(r.x));
      h.push_back(uint16_t(r.y));
      h.push_back(uint16_t(r.z));
      h.push_back(uint16_t(r.w));
   }
};

// One guard opens the body and another closes the fields common to all types. Skin and sorted data
// each end in one more, so type 0 uses two guards and types 1 and 3 use three. Primitives and
// indices are written with or without a parent, as a child has its own.
inline void writeMeshBody(Parts& p, const Mesh& m)
{
   p.guard();
   p.w.push_back(uint32_t(m.numFrames));
   p.w.push_back(uint32_t(m.numMatFrames));
   p.w.push_back(uint32_t(m.parent));
   for (float v : m.bounds)
      p.f(v);
   p.v3(m.center);
   p.w.push_back(uint32_t(m.radius));
   p.w.push_back(uint32_t(m.verts.size()));
   if (m.parent < 0)
      for (const Vec3& v : m.verts)
         p.v3(v);
   p.w.push_back(uint32_t(m.tverts.size() / 2));
   if (m.parent < 0)
      for (float v : m.tverts)
         p.f(v);
   if (m.parent < 0) {
      for (size_t i = 0; i < m.verts.size(); i++)
         p.v3(i < m.norms.size() ? m.norms[i] : Vec3{0, 0, 1});
      // Each vertex also takes one byte in the byte stream beside its normal, here zero.
      for (size_t i = 0; i < m.verts.size(); i++)
         p.b.push_back(0);
   }
   p.w.push_back(uint32_t(m.primitives.size()));
   // Ranges go to the halfwords and material words to the words. As these are separate streams,
   // splitting the loop in two does not change the file.
   for (const Primitive& prim : m.primitives) {
      p.h.push_back(prim.start);
      p.h.push_back(prim.numElements);
   }
   for (const Primitive& prim : m.primitives)
      p.w.push_back(prim.matIndex);
   p.w.push_back(uint32_t(m.indices.size()));
   for (uint16_t i : m.indices)
      p.h.push_back(i);
   p.w.push_back(uint32_t(m.mergeIndices.size()));
   for (uint16_t i : m.mergeIndices)
      p.h.push_back(i);
   p.w.push_back(uint32_t(m.vertsPerFrame >= 0 ? m.vertsPerFrame : int32_t(m.verts.size())));
   p.w.push_back(m.flags);
   p.guard();
   if (m.type == 1) {
      p.w.push_back(uint32_t(m.initialVerts.size()));
      if (m.parent < 0) {
         for (const Vec3& v : m.initialVerts)
            p.v3(v);
         for (size_t i = 0; i < m.initialVerts.size(); i++)
            p.v3({0, 0, 1});
         for (size_t i = 0; i < m.initialVerts.size(); i++)
            p.b.push_back(0);
      }
      p.w.push_back(uint32_t(m.bones.size()));
      // One 4x4 identity per bone: k % 5 == 0 picks 0, 5, 10 and 15, the diagonal.
      if (m.parent < 0)
         for (size_t b = 0; b < m.bones.size(); b++)
            for (int k = 0; k < 16; k++)
               p.f(k % 5 == 0 ? 1.0f : 0.0f);
      p.w.push_back(uint32_t(m.vertexIndex.size()));
      if (m.parent < 0) {
         for (int32_t v : m.vertexIndex)
            p.w.push_back(uint32_t(v));
         for (int32_t v : m.boneIndex)
            p.w.push_back(uint32_t(v));
         for (float v : m.weights)
            p.f(v);
      }
      // The bone count goes out a second time, now for the list of nodes.
      p.w.push_back(uint32_t(m.bones.size()));
      if (m.parent < 0)
         for (int32_t v : m.bones)
            p.w.push_back(uint32_t(v));
      p.guard();
   }
   // No parent test here: a sorted mesh writes its clusters and lists even when it shares
   // vertices.
   if (m.type == 3) {
      p.w.push_back(uint32_t(m.clusters.size()));
      for (const Mesh::Cluster& c : m.clusters) {
         p.w.push_back(uint32_t(c.startPrimitive));
         p.w.push_back(uint32_t(c.endPrimitive));
         p.v3(c.normal);
         p.f(c.k);
         p.w.push_back(uint32_t(c.front));
         p.w.push_back(uint32_t(c.back));
      }
      for (const std::vector<int32_t>* list : {&m.startCluster, &m.firstVerts, &m.numVerts, &m.firstTVerts}) {
         p.w.push_back(uint32_t(list->size()));
         for (int32_t v : *list)
            p.w.push_back(uint32_t(v));
      }
      p.w.push_back(m.alwaysWriteDepth ? 1 : 0);
      p.guard();
   }
}

// The second word counts words, not members: {1} goes out as 0, 1, 2, and an empty set as two zero
// words.
inline void writeSet(Bytes& out, const IntSet& set)
{
   put32(out, 0);
   put32(out, uint32_t(set.words.size()));
   for (uint32_t word : set.words)
      put32(out, word);
}

/// A version 22-24 sequence record; the name index only when asked.
inline void writeSequence(Bytes& out, const Sequence& s, bool withName)
{
   if (withName)
      put32(out, uint32_t(s.nameIndex));
   put32(out, s.flags);
   put32(out, uint32_t(s.numKeyframes));
   putF(out, s.duration);
   put32(out, uint32_t(s.priority));
   put32(out, uint32_t(s.firstGroundFrame));
   put32(out, uint32_t(s.numGroundFrames));
   put32(out, uint32_t(s.baseRotation));
   put32(out, uint32_t(s.baseTranslation));
   put32(out, uint32_t(s.baseScale));
   put32(out, uint32_t(s.baseObjectState));
   put32(out, uint32_t(s.baseDecalState));
   put32(out, uint32_t(s.firstTrigger));
   put32(out, uint32_t(s.numTriggers));
   putF(out, s.toolBegin);
   // Nothing on file labels the sets, so this order is part of the record. With all sets empty a
   // record is 14 + 16 words, 120 bytes, and 124 with the name index.
   for (const IntSet* set : {&s.rotation, &s.translation, &s.scale, &s.decal, &s.ifl, &s.vis, &s.frame, &s.matFrame})
      writeSet(out, *set);
}

// Apart from the names, values go out column by column: all flags, then all reflectances, and so
// on. Names have a length byte and no padding, so "skin" and "glass" take 5 + 6 bytes and what
// follows need not be word-aligned.
inline void writeMaterials(Bytes& out, const std::vector<Material>& materials)
{
   out.push_back(1);
   put32(out, uint32_t(materials.size()));
   for (const Material& m : materials) {
      out.push_back(uint8_t(m.name.size()));
      out.insert(out.end(), m.name.begin(), m.name.end());
   }
   for (const Material& m : materials)
      put32(out, m.flags);
   for (const Material& m : materials)
      put32(out, uint32_t(m.reflectance));
   for (const Material& m : materials)
      put32(out, uint32_t(m.bump));
   for (const Material& m : materials)
      put32(out, uint32_t(m.detail));
   for (const Material& m : materials)
      putF(out, m.detailScale);
   for (const Material& m : materials)
      putF(out, m.reflectionAmount);
}

/// The data buffer of a version 24 shape.
inline Parts buildParts(const Shape& s)
{
   Parts p;
   const size_t nodes = s.nodes.size(), objects = s.objects.size();
   const size_t subtrees = s.subtreeFirstNode.size();
   // A copy, so that filling in the default states leaves the caller's shape alone. Both the
   // header count and the data further down must come from it.
   std::vector<Shape::ObjectState> states = s.objectStates;
   if (states.empty())
      states.assign(objects, {1.0f, 0, 0});
   // Seventeen counts, then two detail words, fill words 0 to 18, which puts the first guard at
   // word 19; a test relies on that position. The fixed zeros stand for sections left empty, such
   // as decals.
   for (uint32_t count : {uint32_t(nodes), uint32_t(objects), 0u, uint32_t(subtrees), uint32_t(s.ifls.size()),
                          uint32_t(s.nodeRotations.size()), uint32_t(s.nodeTranslations.size()),
                          uint32_t(s.uniformScales.size()), uint32_t(s.alignedScales.size()), 0u, 0u,
                          uint32_t(states.size()), 0u, uint32_t(s.triggers.size()), uint32_t(s.details.size()),
                          uint32_t(s.meshes.size()), uint32_t(s.names.size())})
      p.w.push_back(count);
   p.w.push_back(uint32_t(s.smallestVisibleSize));
   p.w.push_back(uint32_t(s.smallestVisibleDetail));
   p.guard();
   // The same radius goes out twice and also makes the box below: radius 1 gives a cube from -1 to
   // 1.
   p.f(s.radius);
   p.f(s.radius);
   p.v3(s.center);
   for (float v : {-s.radius, -s.radius, -s.radius, s.radius, s.radius, s.radius})
      p.f(v);
   p.guard();
   for (const Shape::Node& n : s.nodes)
      for (int32_t v : {n.name, n.parent, -1, -1, -1})
         p.w.push_back(uint32_t(v));
   p.guard();
   for (const Shape::Object& o : s.objects)
      for (int32_t v : {o.name, o.numMeshes, o.startMesh, o.node, -1, -1})
         p.w.push_back(uint32_t(v));
   p.guard();
   // An empty section still takes its guard; without it each later counter would be one too low.
   p.guard(); // decals
   for (const Shape::Ifl& ifl : s.ifls)
      for (int32_t v : {ifl.name, ifl.materialSlot, 0, 0, 0})
         p.w.push_back(uint32_t(v));
   p.guard();
   // Fills in the total only for an empty list and exactly one subtree: squareShape gets {1} nodes
   // and {1} objects. With no subtree, or several, an empty list stays empty.
   auto orDerived = [&](const std::vector<int32_t>& given, int32_t total) {
      return given.empty() && subtrees == 1 ? std::vector<int32_t>{total} : given;
   };
   for (const std::vector<int32_t>* list : {&s.subtreeFirstNode, &s.subtreeFirstObject, &s.subtreeFirstDecal})
      for (int32_t v : *list)
         p.w.push_back(uint32_t(v));
   p.guard();
   for (const std::vector<int32_t>& list :
        {orDerived(s.subtreeNumNodes, int32_t(nodes)), orDerived(s.subtreeNumObjects, int32_t(objects)),
         orDerived(s.subtreeNumDecals, 0)})
      for (int32_t v : list)
         p.w.push_back(uint32_t(v));
   p.guard();
   // Missing defaults are filled up to the node count, and surplus entries are dropped, because
   // the header holds no separate count for them.
   for (size_t i = 0; i < nodes; i++)
      p.q(i < s.defaultRotations.size() ? s.defaultRotations[i] : Quat{});
   for (size_t i = 0; i < nodes; i++)
      p.v3(i < s.defaultTranslations.size() ? s.defaultTranslations[i] : Vec3{});
   for (const Vec3& v : s.nodeTranslations)
      p.v3(v);
   for (const Quat& r : s.nodeRotations)
      p.q(r);
   p.guard();
   for (float v : s.uniformScales)
      p.f(v);
   for (const Vec3& v : s.alignedScales)
      p.v3(v);
   p.guard();
   p.guard(); // ground frames
   for (const Shape::ObjectState& st : states) {
      p.f(st.visibility);
      p.w.push_back(uint32_t(st.frame));
      p.w.push_back(uint32_t(st.matFrame));
   }
   p.guard();
   p.guard(); // decal states
   for (const Shape::Trigger& t : s.triggers) {
      p.w.push_back(t.state);
      p.f(t.pos);
   }
   p.guard();
   for (const Shape::Detail& d : s.details) {
      for (int32_t v : {d.name, d.subtree, d.objectDetail})
         p.w.push_back(uint32_t(v));
      p.f(d.size);
      p.f(-1.0f);
      p.f(-1.0f);
      p.w.push_back(0);
   }
   p.guard();
   for (const Mesh& m : s.meshes) {
      // A type 4 mesh is this word alone, without guards. It still takes a slot, so the indices of
      // later meshes hold.
      p.w.push_back(m.type);
      if (m.type != 4)
         writeMeshBody(p, m);
   }
   p.guard();
   // Names have no lengths on file; the zero byte ends each one and the header gives how many
   // there are.
   for (const std::string& name : s.names) {
      p.b.insert(p.b.end(), name.begin(), name.end());
      p.b.push_back(0);
   }
   p.guard();
   return p;
}

/// A whole file: version word, the parts as one buffer, the sequences and
/// the materials.
inline Bytes writeShape(const Shape& s, const Parts& parts)
{
   std::vector<uint16_t> h = parts.h;
   // Halfwords are padded to an even count and bytes to a multiple of four, so each part ends on a
   // word boundary and the offsets below can count words. 100 words, 5 halfwords and 9 bytes give
   // start16 100, start8 103 and size 106.
   if (h.size() % 2)
      h.push_back(0);
   std::vector<uint8_t> b = parts.b;
   while (b.size() % 4)
      b.push_back(0);
   const uint32_t start16 = uint32_t(parts.w.size());
   const uint32_t start8 = start16 + uint32_t(h.size() / 2);
   const uint32_t size = start8 + uint32_t(b.size() / 4);
   Bytes out;
   // The exporter takes the high 16 bits: 0x1234 with version 24 gives 0x12340018, and -2 gives
   // 0xFFFE0018.
   put32(out, (s.version & 0xFF) | (uint32_t(s.exporter) << 16));
   put32(out, size);
   put32(out, start16);
   put32(out, start8);
   for (uint32_t v : parts.w)
      put32(out, v);
   for (uint16_t v : h) {
      out.push_back(uint8_t(v));
      out.push_back(uint8_t(v >> 8));
   }
   out.insert(out.end(), b.begin(), b.end());
   put32(out, uint32_t(s.sequences.size()));
   for (const Sequence& seq : s.sequences)
      writeSequence(out, seq, true);
   writeMaterials(out, s.materials);
   return out;
}

// To damage a stream, call buildParts, edit the result and pass it to the two-argument form;
// padding and offsets are then worked out afresh.
inline Bytes writeShape(const Shape& s)
{
   return writeShape(s, buildParts(s));
}

/// A version 24 sequence file.
struct SequenceFile
{
   std::vector<std::string> nodeNames;
   std::vector<Quat> rotations;
   std::vector<Vec3> translations;
   std::vector<std::string> sequenceNames;
   std::vector<Sequence> sequences;
   std::vector<Shape::Trigger> triggers;
};

// Everything is written in reading order with no guards or padding. version changes only the first
// word, not the layout after it.
inline Bytes writeSequenceFile(const SequenceFile& f, uint32_t version = 24)
{
   Bytes out;
   // Length as a full word, then the characters with no end marker: "seq" is 03 00 00 00 73 65 71.
   auto name = [&](const std::string& text) {
      put32(out, uint32_t(text.size()));
      out.insert(out.end(), text.begin(), text.end());
   };
   put32(out, version);
   put32(out, uint32_t(f.nodeNames.size()));
   for (const std::string& n : f.nodeNames)
      name(n);
   put32(out, 0);
   put32(out, 0);
   put32(out, uint32_t(f.rotations.size()));
   for (const Quat& r : f.rotations)
      for (int16_t v : {r.x, r.y, r.z, r.w}) {
         out.push_back(uint8_t(v));
         out.push_back(uint8_t(uint16_t(v) >> 8));
      }
   put32(out, uint32_t(f.translations.size()));
   for (const Vec3& v : f.translations) {
      putF(out, v.x);
      putF(out, v.y);
      putF(out, v.z);
   }
   put32(out, 0); // uniform scales
   put32(out, 0); // aligned scales
   put32(out, 0); // arbitrary scales
   put32(out, 0); // ground frames
   put32(out, 0);
   put32(out, uint32_t(f.sequences.size()));
   for (size_t i = 0; i < f.sequences.size(); i++) {
      // Sequences beyond the list of names all get the same name, so give names when a test must
      // tell them apart.
      name(i < f.sequenceNames.size() ? f.sequenceNames[i] : std::string("seq"));
      writeSequence(out, f.sequences[i], false);
   }
   put32(out, uint32_t(f.triggers.size()));
   for (const Shape::Trigger& t : f.triggers) {
      put32(out, t.state);
      putF(out, t.pos);
   }
   return out;
}

/// One square (two triangles as a strip) hung on node 0, one material.
inline Shape squareShape()
{
   Shape s;
   // Name indices follow s.names below: node 0 is "root" with no parent, object 0 is "square" with
   // one mesh from slot 0 on node 0, and the detail is "detail64" on subtree 0.
   s.nodes = {{0, -1}};
   s.objects = {{1, 1, 0, 0}};
   s.details = {{2, 0, 0, 64.0f}};
   Mesh m;
   // The corners run in a zigzag, so the strip 0, 1, 2, 3 gives the triangles 0 1 2 and 2 1 3,
   // which together cover the square.
   m.verts = {{-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}, {1, 0, 1}};
   m.tverts = {0, 1, 1, 1, 0, 0, 1, 0};
   m.norms.assign(4, {0, -1, 0});
   m.primitives = {{0, 4, Strip | 0}};
   m.indices = {0, 1, 2, 3};
   s.meshes = {m};
   s.names = {"root", "square", "detail64"};
   s.materials = {{"skin"}};
   return s;
}
}
