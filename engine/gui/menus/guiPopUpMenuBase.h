#pragma once
// What the two drop-down menu classes share: a one-line text control showing
// the chosen entry, which opens a list of its entries in a dialog layer above
// everything on the canvas. The list lives in a scroll control on a
// background covering the canvas; the three exist only while the list is
// open. This base has no class representation of its own, so scripts see
// each menu class directly under GuiTextCtrl.
#include <string>
#include <vector>

#include "gui/controls/guiTextCtrl.h"
#include "xgl/textureManager.h"

class GuiPopupTextListCtrl;
class GuiPopUpBackgroundCtrl;
class GuiScrollCtrl;

class GuiPopUpMenuBase : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   struct Entry
   {
      std::string text;
      S32 id = 0;
      /// The character after the first '~' of the text, 0 without one.
      U16 ascii = 0;
      U16 scheme = 0;
      bool usesColorBox = false;
      ColorI colorBox = ColorI(0, 0, 0, 255);
   };
   struct Scheme
   {
      U32 id = 0;
      ColorI fontColor;
      ColorI fontColorHL;
      ColorI fontColorSEL;
   };

   GuiPopUpMenuBase();
   ~GuiPopUpMenuBase() override;
   static void declareFields();

   bool onAdd() override;
   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;
   /// Opens the list.
   void onAction() override;

   /// Builds the list, its scroll control and the background (not yet
   /// registered).
   virtual void createListControls();
   /// Called after an entry was added while the list is open.
   virtual void onListEntryAdded() {}
   /// Closes the open list and reports the choice.
   virtual void closeList();

   void addEntry(const char* text, S32 id, U32 scheme);
   void addScheme(U32 id, const ColorI& fontColor, const ColorI& fontColorHL, const ColorI& fontColorSEL);
   void clearEntries();
   void sortEntries();
   void sortEntriesById();
   void setSelected(S32 id, bool notify);
   void setFirstSelected();
   void setNoneSelected();
   S32 getSelected() const;
   const char* getTextById(S32 id) const;
   S32 findText(const char* text) const;
   bool getEntryTextColor(S32 id, bool selected, bool mouseOver, ColorI& color) const;
   bool getEntryColorBox(S32 id, ColorI& color) const;
   void loadStateBitmaps(const char* name);
   /// Adds every value and label of a class's enumerated field.
   void setEnumContent(const char* className, const char* fieldName);

   U32 getEntryCount() const { return U32(mEntries.size()); }
   const Entry& entryAt(U32 index) const { return mEntries[index]; }
   S32 getChosenIndex() const { return mChosenIndex; }
   S32 getReverseLastRow() const { return mReverseLastRow; }
   bool isListOpen() const { return mListOpen; }
   void setReplaceText(bool replace) { mReplaceText = replace; }
   bool isClosingByBackground() const { return mClosingByBackground; }
   void setClosingByBackground(bool closing) { mClosingByBackground = closing; }
   GuiPopupTextListCtrl* getList() const;
   GuiScrollCtrl* getScroll() const;
   GuiPopUpBackgroundCtrl* getBackground() const;

protected:
   /// Raises "onSelect" (id, text) of an entry when the namespace defines it.
   void raiseSelect(U32 index);
   /// Runs Command with "$ThisControl" set; false once the control is gone.
   bool runCommand();
   /// Sorts the entries, keeping the chosen entry chosen.
   template <class Less> void sortKeepingChoice(Less less);
   void reverseListRows();
   /// Takes a new list and background, with a scroll control between them.
   void adoptListControls(GuiPopupTextListCtrl* list, GuiPopUpBackgroundCtrl* background);
   /// The profile the list and its scroll control take.
   GuiControlProfile* childProfile() const;
   bool hasBitmapFrame() const;

   std::vector<Entry> mEntries;
   std::vector<Scheme> mSchemes;
   S32 mChosenIndex = -1;
   S32 mReverseLastRow = 0;
   bool mListOpen = false;
   bool mReplaceText = false;
   bool mHovered = false;
   bool mClosingByBackground = false;
   TextureHandle mNormalTexture;
   TextureHandle mPressedTexture;
   SimObjectPtr<GuiPopupTextListCtrl> mList;
   SimObjectPtr<GuiScrollCtrl> mScroll;
   SimObjectPtr<GuiPopUpBackgroundCtrl> mBackground;

   S32 mMaxPopupHeight = 200;
   bool mSbUsesNAColor = false;
   bool mReverseTextList = false;
   InternedString mBitmapName = nullptr;
   Point2I mBitmapBounds = Point2I(16, 16);
};
