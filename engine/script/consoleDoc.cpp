// Declaration-shaped text of everything the console knows, one console line
// at a time, for a documentation generator: the global functions, and every
// namespace with its functions and, for classes, its persistent fields.
#include <cstring>
#include <string>

#include "script/codeBlock.h"
#include "script/consoleConstructor.h"
#include "script/consoleInternal.h"
#include "script/consoleObject.h"
#include "script/dynamicTypes.h"

DefineConsoleLibrary(consoleDoc)

namespace
{
// The opening and closing records of a registration group look alike; which
// one comes next is remembered across namespaces.
bool sInGroup = false;

// Null and empty text both count as absent.
bool present(const char* text)
{
   return text && *text;
}

// Picks one of three openings: with a parent name, with a class name alone, or the Global
// namespace when both are absent. Every header needs a printClassFooter after it to close the
// brace.
void printClassHeader(const char* className, const char* parentName, bool stub)
{
   if (stub) {
      Con::printf("/// Stub class");
      Con::printf("/// ");
      Con::printf("/// @note This is a stub class to ensure a proper class hierarchy. No ");
      Con::printf("///       information was available for this class.");
   }
   if (present(parentName))
      Con::printf("class  %s : public %s {", className, parentName);
   else if (present(className))
      Con::printf("class  %s {", className);
   else
      Con::printf("namespace Global {");
   if (present(className))
      Con::printf("  public:");
}

void printClassFooter()
{
   Con::printf("};");
   Con::printf("%s", "");
}

void printClassMethod(bool isVirtual, const char* returnType, const char* name, const char* args,
                      const char* comment)
{
   // A usage such as "stop();" leaves just ";" after its argument list, which is no comment worth
   // printing.
   if (present(comment) && comment[0] != ';')
      Con::printf("   /*! %s */", comment);
   Con::printf("   %s%s %s(%s) {}", isVirtual ? "virtual " : "", returnType, name, args);
}

// Leaves a "@{" open in the output, which printGroupEnd must close.
void printGroupStart(const char* name, const char* docs)
{
   Con::printf("%s", "");
   Con::printf("   /*! @name %s", name);
   if (present(docs)) {
      Con::printf("   ");
      Con::printf("   %s", docs);
   }
   Con::printf("   @{ */");
}

void printGroupEnd()
{
   Con::printf("   /// @}");
   Con::printf("%s", "");
}

void printClassMember(bool deprecated, const char* typeName, const char* name, const char* docs)
{
   Con::printf("   /*!");
   if (present(docs)) {
      Con::printf("   %s", docs);
      Con::printf("   ");
   }
   if (deprecated)
      Con::printf("   @deprecated This member is deprecated, which means that its value is always undefined.");
   Con::printf("    */");
   // For a deprecated member the typeName argument is ignored and the word "deprecated" stands in
   // the type's place.
   Con::printf("   %s %s;", deprecated ? "deprecated" : typeName, name);
}

// The names are indexed by entry type, so their order must follow the numbering of
// Namespace::Entry's types. A kind outside 0 to 5 gives an empty text.
const char* returnTypeName(S32 kind)
{
   static const char* const names[] = {"Script", "string", "int", "float", "void", "bool"};
   return kind >= 0 && kind < 6 ? names[kind] : "";
}

/// Splits a usage text into the argument list and the comment after it.
void splitUsage(const char* usage, const char* name, std::string& args, std::string& comment)
{
   args.clear();
   comment.clear();
   const size_t length = std::strlen(usage);
   // A usage that opens with its arguments: "(a, b) Adds." gives the arguments "a, b" and the
   // comment " Adds.", with its leading space.
   if (usage[0] == '(') {
      if (const char* close = std::strchr(usage, ')')) {
         args.assign(usage + 1, close);
         comment = close + 1;
      } else
         comment = usage + (length < 2 ? length : 2);
      return;
   }
   // Next the method form, where the list is sought after the first dot: "obj.move(x) Moves."
   // gives "x" and " Moves.".
   const char* dot = std::strchr(usage, '.');
   const char* open = dot ? std::strchr(dot, '(') : nullptr;
   const char* close = open ? std::strchr(open, ')') : nullptr;
   // Otherwise the list is sought after the function's name. In "echo(text [, ... ])" the first
   // dot belongs to the ellipsis and no "(" follows it, so the search from "echo" finds "text [,
   // ... ]". If this fails too, the whole usage becomes the comment.
   if (!close) {
      const char* at = present(name) ? std::strstr(usage, name) : nullptr;
      open = at ? std::strchr(at, '(') : nullptr;
      close = open ? std::strchr(open, ')') : nullptr;
   }
   if (close) {
      args.assign(open + 1, close);
      comment = close + 1;
   } else
      comment = usage;
}

// Prints the namespace's own list only, not what it inherits. Group markers flip sInGroup, so they
// must come in pairs: an odd one would turn every later opening into a closing, in the namespaces
// that follow as well.
void dumpNamespaceEntries(Namespace* ns)
{
   std::string args, comment;
   for (Namespace::Entry* e = ns->entries(); e; e = e->mNext) {
      if (e->mType == Namespace::Entry::GroupMarker) {
         if (!sInGroup)
            printGroupStart(e->cb.mGroupName, e->mUsage);
         else
            printGroupEnd();
         sInGroup = !sInGroup;
         continue;
      }
      if (e->mType == Namespace::Entry::InvalidFunctionType) {
         if (e->mFunctionOffset && e->mCode) {
            char buffer[1024] = {};
            e->mCode->getFunctionArgs(buffer, sizeof(buffer), e->mFunctionOffset);
            printClassMethod(false, "", e->mFunctionName, buffer, "");
         } else
            Con::printf("   // got an unknown thing?? %d", e->mType);
         continue;
      }

      const char* name = e->mFunctionName;
      const char* returnType = returnTypeName(e->mType);
      // An overload marker is stored under a made-up name with a counter, such as "echo_3", so the
      // real name comes from mGroupName. The return type is borrowed from the entry of that name
      // in the same list, and stays empty if there is none.
      if (e->mType == Namespace::Entry::OverloadMarker) {
         name = e->cb.mGroupName;
         returnType = "";
         // Names are interned, so comparing pointers is enough; the type test passes over the
         // markers.
         for (Namespace::Entry* own = ns->entries(); own; own = own->mNext)
            if (own->mFunctionName == name && own->mType >= 0) {
               returnType = returnTypeName(own->mType);
               break;
            }
      }
      // Functions added by Namespace::addFunction have a null usage and so print with an empty
      // argument list.
      splitUsage(e->mUsage ? e->mUsage : "", name, args, comment);
      printClassMethod(true, returnType, name, args.c_str(), comment.c_str());
   }
}

// Group starts and ends are entries of the field list itself, told apart by their type, so walking
// the list in order nests the members properly.
void dumpClassFields(AbstractClassRep* rep)
{
   const AbstractClassRep::FieldList& fields = rep->getFieldList();
   for (U32 i = 0; i < fields.size(); i++) {
      const AbstractClassRep::Field& f = fields[i];
      switch (f.type) {
      case AbstractClassRep::StartGroupFieldType:
         printGroupStart(f.pGroupname, f.pFieldDocs);
         break;
      case AbstractClassRep::EndGroupFieldType:
         printGroupEnd();
         break;
      case AbstractClassRep::DepricatedFieldType:
         printClassMember(true, "<deprecated>", f.pFieldname, f.pFieldDocs);
         break;
      default: {
         // In an ordinary field the type number is a console type's id; one that is not registered
         // prints as "<unknown>".
         ConsoleBaseType* type = ConsoleBaseType::getType(f.type);
         printClassMember(false, type ? type->getTypeClassName() : "<unknown>", f.pFieldname, f.pFieldDocs);
      }
      }
   }
}
}

ConsoleFunctionGroupBegin(ConsoleDoc,
                          "Functions that output declaration text of the console's classes and functions, "
                          "for an automatic documentation tool such as Doxygen.");

// The argument count includes the function's name in argv[0], so limits of 1 and 1 mean no
// arguments.
ConsoleFunction(dumpConsoleClasses, void, 1, 1, "() dumps all declared console classes to the console.")
{
   Namespace::trashCache();

   // Parents come before their children, each once; package layers are skipped.
   Vector<Namespace*> marked;
   auto isMarked = [&marked](Namespace* ns) {
      for (Namespace* m : marked)
         if (m == ns)
            return true;
      return false;
   };
   Vector<Namespace*> order;
   for (Namespace* ns = Namespace::firstNamespace(); ns; ns = ns->mNext) {
      Vector<Namespace*> collected;
      // Climbs to the root or to the first namespace already marked, whose own ancestors were
      // handled when it was marked. If C, child of B, child of A, comes first, C, B and A are
      // collected and the reversed loop below appends A, B, C; B and A then add nothing on their
      // own turns.
      for (Namespace* walk = ns; walk && !isMarked(walk); walk = walk->mParent) {
         marked.push_back(walk);
         if (!walk->mPackage)
            collected.push_back(walk);
      }
      for (S32 i = S32(collected.size()) - 1; i >= 0; i--)
         order.push_back(collected[i]);
   }

   for (Namespace* ns : order) {
      // The global namespace has no name; dumpConsoleFunctions prints its functions.
      if (!ns->mName)
         continue;
      // Stays null when the parent is the global namespace, so the class prints without a base.
      const char* parentName = ns->mParent ? ns->mParent->mName : nullptr;
      if (ns->entries() || ns->mClassRep) {
         printClassHeader(ns->mName, parentName, false);
         dumpNamespaceEntries(ns);
         if (ns->mClassRep)
            dumpClassFields(ns->mClassRep);
         printClassFooter();
      } else if (ns->mParent) {
         // Has a parent but nothing of its own to show: the stub keeps the chain whole for classes
         // that derive from it. A namespace with no parent either is left out.
         printClassHeader(ns->mName, parentName, true);
         printClassFooter();
      }
   }
}

ConsoleFunction(dumpConsoleFunctions, void, 1, 1, "() dumps all declared console functions to the console.")
{
   // Two null names select the "namespace Global" opening.
   printClassHeader(nullptr, nullptr, false);
   // An active package's layer for the global namespace is linked in as its parent and holds the
   // list it displaced, so the walk must go up the parents to reach every function.
   for (Namespace* ns = Namespace::global(); ns; ns = ns->mParent)
      dumpNamespaceEntries(ns);
   printClassFooter();
}

// Must stay below the functions above: records link in declaration order, and this one closes the
// group.
ConsoleFunctionGroupEnd(ConsoleDoc);
