/*
 * Checks an active tile's datablock as the tile registers and passes its stream through a version
 * table. A null datablock is accepted, but one that was not added makes onAdd refuse the tile.
 * Version 1 carries no body, so whatever a subclass must keep belongs in its own record.
 */
#include "plx/tiles/plxActiveTile.h"

IMPLEMENT_CO_DATABLOCK_V1(plxActiveTileDatablock);
IMPLEMENT_CONOBJECT(plxActiveTile);

bool plxActiveTile::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (datablock && !datablock->getIsAdded()) {
      Con::warnf("plxActiveTile::onAdd() - plxActiveTile Datablock is invalid! (%s)",
                 datablock->getName() ? datablock->getName() : "");
      return false;
   }
   return true;
}

const plxVersionTable<plxActiveTile>& plxActiveTile::streamVersionTable()
{
   static const plxVersionHandler<plxActiveTile> rows[] = {
      {1, false, &plxActiveTile::loadVersion1, &plxActiveTile::saveVersion1},
   };
   static const plxVersionTable<plxActiveTile> table{"plxActiveTile", plxHeaderId("2DAT"), rows, 1};
   return table;
}

bool plxActiveTile::saveStream(Stream& stream, U32 key, S32 id)
{
   // A key that cannot be claimed counts as already written, so the surrounding save goes on.
   if (!plxStreamHeader::claimKey(serialiseKey, key))
      return true;
   return streamVersionTable().save(*this, stream, key, id);
}

bool plxActiveTile::loadStream(Stream& stream, const plxLoadContext& context)
{
   return streamVersionTable().load(*this, stream, context);
}
