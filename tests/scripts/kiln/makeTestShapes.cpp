// Writes the shape and sequence files the shape scripts load into the folder
// it is given:
//   hands.kln, other.kln  a square on a root with two nodes named "hand"
//   wave.dsq              one sequence moving the first "hand"
//   bad.dsq               one sequence for a node named "tail", which no shape has
//   turntable.kln         a square facing along y with "turn", cyclic, whose
//                         triggers turn on states 2 and 1 halfway through
#include <cstdio>
#include <filesystem>
#include <string>

#include "kiln/kilnShapeFile.h"

namespace
{
bool save(const std::string& path, const kilnfile::Bytes& bytes)
{
   FILE* f = std::fopen(path.c_str(), "wb");
   if (!f)
      return false;
   const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
   return std::fclose(f) == 0 && ok;
}
}

int main(int argc, char** argv)
{
   if (argc != 2)
      return 2;
   using namespace kilnfile;
   const std::string dir = argv[1];
   std::filesystem::create_directories(dir);

   Shape hands = squareShape();
   hands.nodes = {{0, -1}, {3, 0}, {3, 0}};
   hands.names = {"root", "square", "detail64", "hand"};

   SequenceFile wave;
   wave.nodeNames = {"hand"};
   wave.rotations = {{}, {}};
   wave.translations = {{0, 0, 0}, {0, 1, 0}};
   Sequence seq;
   seq.numKeyframes = 2;
   seq.rotation = {0};
   seq.translation = {0};
   wave.sequences = {seq};
   wave.sequenceNames = {"wave"};
   SequenceFile bad = wave;
   bad.nodeNames = {"tail"};

   Shape turntable = squareShape();
   turntable.meshes[0].verts = {{-1, 0, 1}, {1, 0, 1}, {-1, 0, -1}, {1, 0, -1}};
   turntable.triggers = {{2 | 1u << 31, 0.5f}, {1 | 1u << 31, 0.5f}};
   Sequence turn;
   turn.nameIndex = 3;
   turn.flags = 16 | 32; // cyclic, and a path, which is what fires triggers
   turn.numKeyframes = 2;
   turn.numTriggers = 2;
   turntable.sequences = {turn};
   turntable.names = {"root", "square", "detail64", "turn"};

   const bool ok = save(dir + "/turntable.kln", writeShape(turntable)) && save(dir + "/hands.kln", writeShape(hands)) && save(dir + "/other.kln", writeShape(hands)) &&
                   save(dir + "/wave.dsq", writeSequenceFile(wave)) && save(dir + "/bad.dsq", writeSequenceFile(bad));
   return ok ? 0 : 1;
}
