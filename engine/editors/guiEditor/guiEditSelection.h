#pragma once
// The GUI editor's selection: controls in the order they were selected,
// each held by a clear-on-delete reference, with a look-up of where each
// stands. Scripts thin a selection of thousands one control at a time, so
// taking a control out or asking whether it is in costs the same however
// long the selection is: a control taken out leaves an empty place, and
// the places close up when the selection is next read in order (prune).
//
// A place is empty (null) when its control was taken out or deleted; the
// list read between a removal and the next prune shows such places, which
// readers skip as they skip deleted controls.
#include <unordered_map>
#include <vector>

#include "gui/core/guiControl.h"

class GuiEditSelection
{
public:
   typedef std::vector<SimObjectPtr<GuiControl>> List;

   /// Appends the control (again, when it is in already).
   void add(GuiControl* control);
   /// Takes every place of the control out; false when it held none.
   bool remove(GuiControl* control);
   bool contains(GuiControl* control) const;
   void clear();
   /// Empties the selection and hands over its places as they stand.
   List take();

   /// Closes up the empty places, keeping the order. When `paired` has a
   /// point for each place, the points of the dropped places go too.
   void prune(std::vector<Point2I>* paired = nullptr);

   /// The places, empty ones included until the next prune.
   const List& places() const { return mPlaces; }
   size_t size() const { return mPlaces.size(); }
   bool empty() const { return mPlaces.empty(); }
   GuiControl* operator[](size_t index) const { return mPlaces[index]; }
   List::const_iterator begin() const { return mPlaces.begin(); }
   List::const_iterator end() const { return mPlaces.end(); }

private:
   void reindex();

   List mPlaces;
   /// Where each control was put. A control deleted and another made at
   /// its address leave places that no longer hold it: a look-up checks
   /// the place.
   std::unordered_multimap<GuiControl*, size_t> mWhere;
};
