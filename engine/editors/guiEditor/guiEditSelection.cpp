/*
 * Keeps an ordered list of places and an index from each control to its places in step. Adding
 * appends to both, while removing empties the places and drops the index entries, so no other
 * place changes its number. Pruning then closes the gaps and rebuilds the index from the new
 * numbers.
 */
#include "editors/guiEditor/guiEditSelection.h"

void GuiEditSelection::add(GuiControl* control)
{
   if (!control)
      return;
   mWhere.emplace(control, mPlaces.size());
   mPlaces.emplace_back(control);
}

bool GuiEditSelection::remove(GuiControl* control)
{
   if (!control)
      return false;
   bool removed = false;
   auto [first, last] = mWhere.equal_range(control);
   for (auto at = first; at != last; ++at) {
      SimObjectPtr<GuiControl>& place = mPlaces[at->second];
      if (place.getObject() == control) {
         place = nullptr;
         removed = true;
      }
   }
   mWhere.erase(first, last);
   return removed;
}

bool GuiEditSelection::contains(GuiControl* control) const
{
   if (!control)
      return false;
   auto [first, last] = mWhere.equal_range(control);
   for (auto at = first; at != last; ++at)
      if (mPlaces[at->second].getObject() == control)
         return true;
   return false;
}

void GuiEditSelection::clear()
{
   mPlaces.clear();
   mWhere.clear();
}

GuiEditSelection::List GuiEditSelection::take()
{
   List taken;
   taken.swap(mPlaces);
   mWhere.clear();
   return taken;
}

void GuiEditSelection::prune(std::vector<Point2I>* paired)
{
   // Decided before any place moves, since the sizes are compared with the old count.
   const bool pairs = paired && paired->size() == mPlaces.size();
   size_t kept = 0;
   for (size_t i = 0; i < mPlaces.size(); i++) {
      GuiControl* control = mPlaces[i];
      if (!control || control->isRemoved())
         continue;
      // With places A, empty, C, the third step has kept at 1 and i at 2: C and its point move to
      // place 1, and both lists shrink to 2.
      if (kept != i) {
         mPlaces[kept] = control;
         if (pairs)
            (*paired)[kept] = (*paired)[i];
      }
      kept++;
   }
   if (kept == mPlaces.size())
      return;
   mPlaces.resize(kept);
   if (pairs)
      paired->resize(kept);
   reindex();
}

void GuiEditSelection::reindex()
{
   mWhere.clear();
   for (size_t i = 0; i < mPlaces.size(); i++)
      mWhere.emplace(mPlaces[i].getObject(), i);
}
