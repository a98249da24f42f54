#pragma once
// The one list of the engine's script libraries.
namespace ScriptLibraries
{
/// Links every library's functions and methods into the console; after each
/// Con::init.
void registerAll();
}
