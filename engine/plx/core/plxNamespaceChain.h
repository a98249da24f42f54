#pragma once
// The script namespaces a 2D object links under its class: superclass, class
// and its own name, each below the one before, as far as each link succeeds.
// The links made are remembered so that exactly they are undone.
#include "script/console.h"
#include "base/stringTable.h"

class plxNamespaceChain
{
public:
   /// Links the non-empty names under `className` in order and returns the
   /// namespace of the last name linked.
   Namespace* link(const char* className, InternedString superClass, InternedString cls, InternedString name)
   {
      unlink();
      release();
      mNames[0] = className;
      mCount = 0;
      const InternedString names[3] = {superClass, cls, name};
      for (InternedString n : names)
         if (n && *n && Con::linkNamespaces(mNames[mCount], n))
            mNames[++mCount] = n;
      mLinked = true;
      return Con::lookupNamespace(mNames[mCount]);
   }

   /// Undoes the links from the child end.
   void unlink()
   {
      if (!mLinked)
         return;
      mUnlinked = mCount;
      for (; mCount > 0; mCount--)
         Con::unlinkNamespaces(mNames[mCount - 1], mNames[mCount]);
      mLinked = false;
   }

   /// Gives back the namespaces the last unlink left that nothing else needs;
   /// the owner holds no pointer to them any more.
   void release()
   {
      for (; mUnlinked > 0; mUnlinked--)
         Con::releaseNamespace(mNames[mUnlinked]);
   }

   bool isLinked() const { return mLinked; }

private:
   const char* mNames[4] = {};
   U32 mCount = 0;
   U32 mUnlinked = 0;
   bool mLinked = false;
};
