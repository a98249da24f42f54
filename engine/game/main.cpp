/*
 * Keeps the game object alive on the stack throughout Platform::runEntry, whose result is the exit
 * code.
 */
#include "game/engineGame.h"
#include "platform/platformGame.h"

int main(int argc, const char** argv)
{
   EngineGame game;
   return Platform::runEntry(argc, argv);
}
