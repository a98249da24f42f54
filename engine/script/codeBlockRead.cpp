// Loading compiled script files. Nothing in a file is trusted: every offset,
// index, count and opcode is checked before the code can run, so a corrupt or
// planted file is refused instead of steering the interpreter out of bounds.
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "script/codeBlock.h"
#include "script/console.h"
#include "core/stream.h"

using namespace Compiler;

namespace
{
struct ByteReader
{
   const U8* p;
   U32 left;
   bool ok = true;

   bool need(U64 n)
   {
      if (!ok || n > left)
         ok = false;
      return ok;
   }
   U8 u8()
   {
      if (!need(1))
         return 0;
      left--;
      return *p++;
   }
   U32 u32()
   {
      if (!need(4))
         return 0;
      U32 v = U32(p[0]) | (U32(p[1]) << 8) | (U32(p[2]) << 16) | (U32(p[3]) << 24);
      p += 4;
      left -= 4;
      return v;
   }
   F64 f64()
   {
      if (!need(8))
         return 0;
      U64 bits = 0;
      for (U32 i = 0; i < 8; i++)
         bits |= U64(p[i]) << (8 * i);
      p += 8;
      left -= 8;
      F64 v;
      std::memcpy(&v, &bits, 8);
      return v;
   }
   U32 codeWord()
   {
      U8 b = u8();
      return b == 0xFF ? u32() : b;
   }
};

// What each word of the code is, found by decoding it from the start.
enum WordRole : U8
{
   RoleOperand,
   RoleInstruction,
   RoleIdent,
   RoleIdentOpt,
};

struct Image
{
   char* strings[2] = {nullptr, nullptr}; // global, function
   U32 stringSize[2] = {0, 0};
   F64* floats[2] = {nullptr, nullptr};
   U32 floatCount[2] = {0, 0};
   CodeWord* code = nullptr;
   U32 codeSize = 0;
   U32* lines = nullptr;
   U32 lineCount = 0;

   ~Image()
   {
      delete[] strings[0];
      delete[] strings[1];
      delete[] floats[0];
      delete[] floats[1];
      delete[] code;
      delete[] lines;
   }
};

bool readStrings(ByteReader& in, char*& table, U32& size)
{
   size = in.u32();
   if (!in.need(size))
      return false;
   if (size) {
      // Every text must end inside the table.
      if (in.p[size - 1] != 0)
         return false;
      table = new char[size];
      std::memcpy(table, in.p, size);
      in.p += size;
      in.left -= size;
   }
   return true;
}

bool readFloats(ByteReader& in, F64*& table, U32& count)
{
   count = in.u32();
   if (!in.need(U64(count) * 8))
      return false;
   if (count) {
      table = new F64[count];
      for (U32 i = 0; i < count; i++)
         table[i] = in.f64();
   }
   return in.ok;
}

// Decodes the code and checks every operand; fills the role of each word and
// marks where paths through the code meet: its entries (the start and each
// function body's) and every target.
const char* checkCode(const Image& img, std::vector<U8>& role, std::vector<bool>& meets)
{
   const U32 size = img.codeSize;
   role.assign(size, RoleOperand);
   meets.assign(size, false);
   meets[0] = true;
   std::vector<U32> targets; // pairs of (target, region of the jump)
   // The region (0 top level, otherwise the function) of an instruction is
   // the function whose body holds it: the bodies' starts and ends, in order.
   std::vector<U32> bodyStarts, bodyEnds;
   U32 functionEnd = 0;
   U32 functionId = 0;
   U32 currentRegion = 0;

   for (U32 ip = 0; ip < size; ) {
      if (functionEnd && ip == functionEnd) {
         functionEnd = 0;
         currentRegion = 0;
      }
      U32 op = U32(img.code[ip]);
      if (op >= Breakpoint)
         return "invalid opcode";
      role[ip] = RoleInstruction;

      const OperandKind* kinds;
      U32 count = instructionOperands(op, &kinds);
      if (U64(ip) + 1 + count > size)
         return "instruction past the end of the code";
      U32 params = 0;
      if (op == DefineFunction) {
         if (functionEnd)
            return "function defined inside a function";
         params = U32(img.code[ip + 6]);
         if (U64(ip) + 7 + params > size)
            return "parameters past the end of the code";
         U32 end = U32(img.code[ip + 5]);
         U32 bodyStart = ip + 7 + params;
         if (end <= bodyStart || end >= size)
            return "function end outside the code";
         if (U32(img.code[end - 1]) != Return)
            return "function body does not end with a return";
         functionEnd = end;
         functionId++;
         bodyStarts.push_back(bodyStart);
         bodyEnds.push_back(end);
         meets[bodyStart] = true;
      }

      // Inside a function body the function tables are in use.
      U32 table = functionEnd ? 1 : 0;
      for (U32 k = 0; k < count; k++) {
         U32 at = ip + 1 + k;
         U32 v = U32(img.code[at]);
         switch (kinds[k]) {
         case OperandTarget:
            if (v >= size)
               return "jump target outside the code";
            // A function's end offset leads back to the top level.
            meets[v] = true;
            targets.push_back(v);
            targets.push_back(op == DefineFunction ? 0 : currentRegion);
            break;
         case OperandString:
            if (v >= img.stringSize[table])
               return "string offset outside the table";
            break;
         case OperandTagString: {
            if (v >= img.stringSize[table])
               return "string offset outside the table";
            U32 len = U32(std::strlen(img.strings[table] + v)) + 1;
            // The tag number is written over the text at run time.
            if (U64(v) + (len < 7 ? 7 : len) > img.stringSize[table])
               return "tagged string without room for its tag";
            break;
         }
         case OperandFloat:
            if (v >= img.floatCount[table])
               return "float index outside the table";
            break;
         case OperandIdent:
            role[at] = RoleIdent;
            break;
         case OperandIdentOpt:
            role[at] = RoleIdentOpt;
            break;
         case OperandChar:
            if (v > 255)
               return "invalid character operand";
            break;
         case OperandCallKind:
            if (v > 2)
               return "invalid call kind";
            break;
         case OperandInt:
            break;
         }
      }
      if (op == DefineFunction) {
         for (U32 k = 0; k < params; k++)
            role[ip + 7 + k] = RoleIdent;
         currentRegion = functionId;
      }
      ip += 1 + count + params;
      if (functionEnd && ip > functionEnd)
         return "instruction across a function end";
   }
   if (functionEnd)
      return "function end outside the code";
   if (U32(img.code[size - 1]) != Return || role[size - 1] != RoleInstruction)
      return "code does not end with a return";
   for (size_t i = 0; i < targets.size(); i += 2) {
      U32 t = targets[i];
      if (role[t] != RoleInstruction)
         return "jump into the middle of an instruction";
      // The first body ending past t holds it unless t comes before it.
      const U32 body = U32(std::upper_bound(bodyEnds.begin(), bodyEnds.end(), t) - bodyEnds.begin());
      const U32 regionOfTarget = body < bodyEnds.size() && t >= bodyStarts[body] ? body + 1 : 0;
      if (regionOfTarget != targets[i + 1])
         return "jump between a function and other code";
   }
   return nullptr;
}
// Stacks of words that share what they have in common: each stack is the
// index of its top mark, made once for its (stack below, word) and never
// changed, so two stacks hold the same words exactly when they are the same
// index, and a stack costs one index wherever it is kept, however deep it
// is.
class SharedStacks
{
public:
   static const U32 Empty = 0;
   U32 push(U32 below, U32 word)
   {
      const U64 key = U64(below) << 32 | word;
      auto found = mIndex.find(key);
      if (found != mIndex.end())
         return found->second;
      mMarks.push_back({below, word});
      const U32 stack = U32(mMarks.size() - 1);
      mIndex.emplace(key, stack);
      return stack;
   }
   U32 top(U32 stack) const { return mMarks[stack].word; }
   U32 below(U32 stack) const { return mMarks[stack].below; }

private:
   struct Mark
   {
      U32 below;
      U32 word;
   };
   std::vector<Mark> mMarks{{0, 0}};
   std::unordered_map<U64, U32> mIndex;
};

// What the stacks hold before an instruction, relative to where the code
// was entered: the interpreter reads the top values without looking, so no
// path may take more than it put there.
struct StackShape
{
   U32 floats = 0;
   U32 ints = 0;
   /// Values of the text stack.
   U32 values = 0;
   /// The value depth at each open call frame, innermost last.
   U32 frames = SharedStacks::Empty;
   /// The failure target of each object being declared, innermost last.
   U32 pending = SharedStacks::Empty;
};

// Follows every path through the code (the top level from its start, each
// function body from its first instruction) and checks what each instruction
// takes from and gives to the stacks. Paths that meet must meet with the same
// text stack and frames; of the number stacks the smaller depth counts, so
// no path can take a number that is not there. (Pushing too much is caught
// as the code runs.) No depth is refused: a depth grows only along a path
// that meets no instruction twice, so it stays below the code's size.
//
// Paths meet only where code is entered or jumped to (`meets`, from
// checkCode): those places keep the shape paths bring there, and the
// instructions after one are followed on from it (a long script's top level,
// a saved game's objects, costs its meeting places, not a shape for each
// instruction).
const char* checkStacks(const Image& img, const std::vector<bool>& meets)
{
   const U32 size = img.codeSize;
   const CodeWord* code = img.code;
   // The shape before each meeting place reached, by its offset.
   std::unordered_map<U32, U32> shapeAt;
   std::vector<StackShape> shapes;
   SharedStacks stacks;
   std::vector<U32> work;
   const char* problem = nullptr;

   auto reach = [&](U32 at, const StackShape& shape) {
      if (problem)
         return;
      auto found = shapeAt.find(at);
      if (found == shapeAt.end()) {
         shapeAt.emplace(at, U32(shapes.size()));
         shapes.push_back(shape);
         work.push_back(at);
      }
      else {
         StackShape& known = shapes[found->second];
         if (known.values != shape.values || known.frames != shape.frames || known.pending != shape.pending)
            problem = "paths meet with different text stack depths";
         // The number stacks may meet unevenly (a value left behind is only
         // ever more): the smaller depth is what the code can count on.
         else if (shape.floats < known.floats || shape.ints < known.ints) {
            known.floats = shape.floats < known.floats ? shape.floats : known.floats;
            known.ints = shape.ints < known.ints ? shape.ints : known.ints;
            work.push_back(at);
         }
      }
   };

   reach(0, StackShape());
   for (U32 ip = 0; ip < size;) {
      const OperandKind* kinds;
      const U32 op = U32(code[ip]);
      U32 count = instructionOperands(op, &kinds);
      if (op == DefineFunction) {
         count += U32(code[ip + 6]);
         if (code[ip + 4])
            reach(ip + 1 + count, StackShape());
      }
      ip += 1 + count;
   }

   while (!work.empty() && !problem) {
      U32 ip = work.back();
      work.pop_back();
      StackShape s = shapes[shapeAt[ip]];
      // Straight on from the meeting place up to the next one.
      for (bool walking = true; walking && !problem;) {
         const U32 op = U32(code[ip]);
         const OperandKind* kinds;
         const U32 next = ip + 1 + instructionOperands(op, &kinds);
         const CodeWord* a = code + ip + 1;
         auto need = [&](U32 have, U32 n, const char* what) {
            if (have < n && !problem)
               problem = what;
            return !problem;
         };
         // The text values of the innermost frame (or the code) above its start.
         auto ownValues = [&]() { return s.values - (s.frames == SharedStacks::Empty ? 0 : stacks.top(s.frames) + 1); };

         switch (op) {
            case DefineFunction:
               // The top level steps over the body.
               reach(U32(a[4]), s);
               walking = false;
               continue;
            case CreateObject:
               if (!need(s.frames != SharedStacks::Empty, 1, "object created without its argument frame"))
                  break;
               s.values = stacks.top(s.frames);
               s.frames = stacks.below(s.frames);
               reach(U32(a[2]), s);
               s.pending = stacks.push(s.pending, U32(a[2]));
               break;
            case AddObject: {
               if (!need(s.pending != SharedStacks::Empty, 1, "object added without being created") ||
                   !need(s.ints, 1, "integer stack underflow"))
                  break;
               const U32 failTarget = stacks.top(s.pending);
               s.pending = stacks.below(s.pending);
               reach(failTarget, s);
               if (!a[0])
                  s.ints++;
               break;
            }
            case EndObject:
               if (!a[0] && need(s.ints, 1, "integer stack underflow"))
                  s.ints--;
               break;
            case JumpIfFloatZero:
            case JumpIfFloatNonzero:
               if (!need(s.floats, 1, "float stack underflow"))
                  break;
               s.floats--;
               reach(U32(a[0]), s);
               break;
            case JumpIfIntZero:
            case JumpIfIntNonzero:
               if (!need(s.ints, 1, "integer stack underflow"))
                  break;
               s.ints--;
               reach(U32(a[0]), s);
               break;
            case JumpIfIntZeroKeep:
            case JumpIfIntNonzeroKeep:
               if (!need(s.ints, 1, "integer stack underflow"))
                  break;
               reach(U32(a[0]), s);
               s.ints--;
               break;
            case Jump:
               reach(U32(a[0]), s);
               walking = false;
               continue;
            case Return:
               walking = false;
               continue;
            case FloatEqual:
            case FloatGreater:
            case FloatGreaterOrEqual:
            case FloatLess:
            case FloatLessOrEqual:
            case FloatNotEqual:
               if (need(s.floats, 2, "float stack underflow")) {
                  s.floats -= 2;
                  s.ints++;
               }
               break;
            case IntXor:
            case IntModulo:
            case IntBitAnd:
            case IntBitOr:
            case IntShiftRight:
            case IntShiftLeft:
            case IntLogicalAnd:
            case IntLogicalOr:
               if (need(s.ints, 2, "integer stack underflow"))
                  s.ints--;
               break;
            case IntNot:
            case IntComplement:
            case StoreVariableInt:
            case StoreFieldInt:
               need(s.ints, 1, "integer stack underflow");
               break;
            case FloatNot:
            case FloatToInt:
               if (need(s.floats, 1, "float stack underflow")) {
                  s.floats--;
                  s.ints++;
               }
               break;
            case FloatAdd:
            case FloatSubtract:
            case FloatMultiply:
            case FloatDivide:
               if (need(s.floats, 2, "float stack underflow"))
                  s.floats--;
               break;
            case FloatNegate:
            case StoreVariableFloat:
            case StoreFieldFloat:
               need(s.floats, 1, "float stack underflow");
               break;
            case FloatToString:
            case FloatToNone:
               if (need(s.floats, 1, "float stack underflow"))
                  s.floats--;
               break;
            case IntToFloat:
               if (need(s.ints, 1, "integer stack underflow")) {
                  s.ints--;
                  s.floats++;
               }
               break;
            case IntToString:
            case IntToNone:
               if (need(s.ints, 1, "integer stack underflow"))
                  s.ints--;
               break;
            case LoadVariableInt:
            case LoadFieldInt:
            case StringToInt:
            case PushIntImmediate:
               s.ints++;
               break;
            case LoadVariableFloat:
            case LoadFieldFloat:
            case StringToFloat:
            case PushFloatImmediate:
               s.floats++;
               break;
            case CallResolve:
            case Call:
               // A call that hands its result over as a number does what the
               // conversion after it would: the next instruction accounts for it.
               if (!need(s.frames != SharedStacks::Empty, 1, "call without its argument frame"))
                  break;
               s.values = stacks.top(s.frames);
               s.frames = stacks.below(s.frames);
               break;
            case AdvanceString:
            case AdvanceStringWithChar:
            case AdvanceStringWithUnderscore:
            case AdvanceStringNul:
            case PushArgument:
               s.values++;
               break;
            case RewindString:
            case TerminateRewindString:
               if (need(ownValues(), 1, "text stack underflow"))
                  s.values--;
               break;
            case CompareStrings:
               if (need(ownValues(), 1, "text stack underflow")) {
                  s.values--;
                  s.ints++;
               }
               break;
            case PushFrame:
               s.frames = stacks.push(s.frames, s.values);
               s.values++;
               break;
            default:
               // Selecting, loading and storing texts leave the depths as they are.
               break;
         }
         if (problem)
            break;
         if (next >= size)
            problem = "code runs past its end";
         else if (meets[next])
            reach(next, s);
         else {
            ip = next;
            continue;
         }
         walking = false;
      }
   }
   return problem;
}
}

bool CodeBlock::read(InternedString fileName, Stream& stream)
{
   U32 position = stream.getPosition();
   U32 total = stream.getStreamSize();
   U32 size = total > position ? total - position : 0;
   std::vector<U8> bytes(size);
   if (size && !stream.read(size, bytes.data())) {
      Con::errorf("CodeBlock::read - %s: the compiled script cannot be read.", fileName ? fileName : "");
      return false;
   }
   return readImage(fileName, bytes.data(), size);
}

bool CodeBlock::readImage(InternedString fileName, const U8* data, U32 size)
{
   ByteReader in{data, size};
   Image img;
   const char* problem = nullptr;
   std::vector<U8> role;
   std::vector<bool> meets;

   if (!readStrings(in, img.strings[0], img.stringSize[0]) || !readStrings(in, img.strings[1], img.stringSize[1]))
      problem = "bad string table";
   else if (!readFloats(in, img.floats[0], img.floatCount[0]) || !readFloats(in, img.floats[1], img.floatCount[1]))
      problem = "bad float table";
   else {
      img.codeSize = in.u32();
      img.lineCount = in.u32();
      // Each code word takes at least one byte and each line pair eight.
      if (!in.ok || img.codeSize == 0 || img.codeSize > in.left || U64(img.lineCount) * 8 > in.left)
         problem = "bad code size";
   }
   if (!problem) {
      img.code = new CodeWord[img.codeSize];
      for (U32 i = 0; i < img.codeSize; i++)
         img.code[i] = in.codeWord();
      img.lines = img.lineCount ? new U32[img.lineCount * 2] : nullptr;
      for (U32 i = 0; i < img.lineCount * 2; i++)
         img.lines[i] = in.u32();
      if (!in.ok)
         problem = "truncated code";
   }
   if (!problem)
      problem = checkCode(img, role, meets);
   if (!problem)
      problem = checkStacks(img, meets);
   if (!problem) {
      U32 previous = 0;
      for (U32 i = 0; i < img.lineCount && !problem; i++) {
         U32 line = img.lines[i * 2];
         U32 offset = img.lines[i * 2 + 1];
         if (line >= (1u << 24) || offset >= img.codeSize || role[offset] != RoleInstruction || offset < previous)
            problem = "bad line table";
         previous = offset;
      }
   }
   if (!problem) {
      // Identifier words: every listed position must be a name operand, and
      // every name operand that must hold a name gets one (its role is then
      // marked as given).
      const U8 given = 0x80;
      U32 idCount = in.u32();
      for (U32 i = 0; i < idCount && !problem && in.ok; i++) {
         U32 offset = in.u32();
         U32 count = in.u32();
         if (!in.need(U64(count) * 4)) {
            problem = "truncated identifier table";
            break;
         }
         InternedString text = offset < img.stringSize[0] ? StringTable->insert(img.strings[0] + offset, false)
                                                          : StringTable->insert("", false);
         for (U32 k = 0; k < count; k++) {
            U32 at = in.u32();
            if (at >= img.codeSize || ((role[at] & ~given) != RoleIdent && (role[at] & ~given) != RoleIdentOpt)) {
               problem = "identifier position outside the names of the code";
               break;
            }
            img.code[at] = reinterpret_cast<CodeWord>(text);
            role[at] |= given;
         }
      }
      if (!in.ok && !problem)
         problem = "truncated identifier table";
      for (U32 i = 0; i < img.codeSize && !problem; i++) {
         if (role[i] == RoleIdent)
            problem = "missing identifier";
         else if (role[i] == RoleIdentOpt && img.code[i] != 0)
            problem = "stray identifier word";
      }
   }
   if (problem) {
      Con::errorf("CodeBlock::read - %s is not a valid compiled script (%s).", fileName ? fileName : "<input>",
                  problem);
      return false;
   }

   freeContents();
   name = fileName;
   modFolder = StringTable->insert("", false);
   if (name) {
      const char* slash = std::strchr(name, '/');
      if (slash) {
         char folder[1024];
         U32 len = U32(slash - name);
         if (len >= sizeof(folder))
            len = sizeof(folder) - 1;
         std::memcpy(folder, name, len);
         folder[len] = 0;
         modFolder = StringTable->insert(folder, false);
      }
      enterList();
   }

   globalStrings = img.strings[0];
   globalStringsSize = img.stringSize[0];
   functionStrings = img.strings[1];
   functionStringsSize = img.stringSize[1];
   globalFloats = img.floats[0];
   globalFloatCount = img.floatCount[0];
   functionFloats = img.floats[1];
   functionFloatCount = img.floatCount[1];
   code = img.code;
   codeSize = img.codeSize;
   lineBreakPairs = img.lines;
   lineBreakPairCount = img.lineCount;
   img.strings[0] = img.strings[1] = nullptr;
   img.floats[0] = img.floats[1] = nullptr;
   img.code = nullptr;
   img.lines = nullptr;

   computeFunctionRanges();
   noteSecretArguments();
   mTopLevelLinesUnread = true;
   if (lineBreakPairCount)
      buildBreakList();
   return true;
}
