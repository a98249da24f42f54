#pragma once
// Script methods of the 2D classes as tables: each row names a method, its
// body, its usage and its user argument counts, and one registrar turns a
// table into the console's registration records of the file's library. The
// bodies get the object as its own class and the user arguments through
// plxArgs, which also holds the argument rules the 2D methods share (the
// vector rule, polar pairs, bit lists) and their result formats.
#include <type_traits>
#include <vector>

#include "plx/util/plxMath.h"
#include "script/consoleConstructor.h"
#include "sim/simBase.h"

/// The user arguments of one method call (argv without the method name and
/// the object).
class plxArgs
{
public:
   plxArgs(S32 argc, const char** argv) : mCount(argc - 2), mArgv(argv + 2), mMethod(argv[0]) {}

   S32 count() const { return mCount; }
   const char* operator[](S32 index) const { return index < mCount ? mArgv[index] : ""; }
   const char* method() const { return mMethod; }
   bool has(S32 index) const { return index < mCount; }
   F32 getFloat(S32 index) const;
   S32 getInt(S32 index) const;
   bool getBool(S32 index) const;
   /// The flag at `index`, or `fallback` when the call has no such argument.
   bool getBool(S32 index, bool fallback) const { return has(index) ? getBool(index) : fallback; }
   F32 getFloat(S32 index, F32 fallback) const { return has(index) ? getFloat(index) : fallback; }
   U32 elements(S32 index) const;

   /// The vector rule: one argument of exactly two elements, or two
   /// arguments of one number each. Returns the arguments used (1 or 2), or
   /// 0 when the arguments at `index` are in neither form.
   S32 readVector(S32 index, plxVector& out) const;
   /// A list of bit numbers 0..31, as elements of the one argument or as
   /// separate arguments; numbers out of range are reported with `warning`
   /// (a format taking the number) and skipped.
   U32 readBitList(const char* warning) const;

private:
   S32 mCount;
   const char** mArgv;
   const char* mMethod;
};

namespace plxResult
{
/// "%f %f" in a 32-character return buffer.
const char* vector(const plxVector& v);
/// Formatted into a return buffer of `size` characters.
const char* format(U32 size, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
/// The set bits of a mask as ascending bit numbers separated by blanks.
const char* bitList(U32 mask);
}

/// One row of a method table.
struct plxMethod
{
   const char* name = nullptr;
   StringCallback sc = nullptr;
   IntCallback ic = nullptr;
   FloatCallback fc = nullptr;
   VoidCallback vc = nullptr;
   BoolCallback bc = nullptr;
   const char* usage = nullptr;
   S32 minArgs = 0;
   S32 maxArgs = 0;
};

/// Builds rows whose bodies take a T* and the plxArgs:
///   plxMethods<plxSceneObject>::row("getLayer", [](plxSceneObject* o, const plxArgs&) { return o->getLayer(); },
///                                   "() - Gets the layer.", 0, 0)
/// The result type of the body picks the console's callback kind. Every call
/// runs in a deferral pass, so script that a method triggers cannot free the
/// object under it.
template <class T>
struct plxMethods
{
   template <class Body>
   static plxMethod row(const char* name, Body, const char* usage, S32 minUserArgs, S32 maxUserArgs)
   {
      static_assert(std::is_empty_v<Body>, "a method body captures nothing");
      using R = decltype(Body{}(static_cast<T*>(nullptr), std::declval<const plxArgs&>()));
      plxMethod m;
      m.name = name;
      m.usage = usage;
      m.minArgs = minUserArgs + 2;
      m.maxArgs = maxUserArgs + 2;
      if constexpr (std::is_void_v<R>)
         m.vc = [](SimObject* o, S32 argc, const char** argv) {
            Sim::DeleteGuard guard;
            Body{}(static_cast<T*>(o), plxArgs(argc, argv));
         };
      else if constexpr (std::is_same_v<R, bool>)
         m.bc = [](SimObject* o, S32 argc, const char** argv) -> bool {
            Sim::DeleteGuard guard;
            return Body{}(static_cast<T*>(o), plxArgs(argc, argv));
         };
      else if constexpr (std::is_floating_point_v<R>)
         m.fc = [](SimObject* o, S32 argc, const char** argv) -> F32 {
            Sim::DeleteGuard guard;
            return F32(Body{}(static_cast<T*>(o), plxArgs(argc, argv)));
         };
      else if constexpr (std::is_integral_v<R>)
         m.ic = [](SimObject* o, S32 argc, const char** argv) -> S32 {
            Sim::DeleteGuard guard;
            return S32(Body{}(static_cast<T*>(o), plxArgs(argc, argv)));
         };
      else
         m.sc = [](SimObject* o, S32 argc, const char** argv) -> const char* {
            Sim::DeleteGuard guard;
            return Body{}(static_cast<T*>(o), plxArgs(argc, argv));
         };
      return m;
   }
};

/// Turns a table into registration records of `library` for `className`,
/// in table order. Lives as long as the records (a static of the binding file).
class plxMethodTable
{
public:
   template <U32 N>
   plxMethodTable(ConsoleLibrary& library, const char* className, const plxMethod (&rows)[N])
   {
      build(library, className, rows, N);
   }
   U32 size() const { return U32(mRecords.size()); }

private:
   void build(ConsoleLibrary& library, const char* className, const plxMethod* rows, U32 count);
   std::vector<ConsoleConstructor> mRecords;
};
