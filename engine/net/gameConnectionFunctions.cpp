// Script methods of game connections, and the file functions that came with them.
#include "base/str.h"
#include "core/resManager.h"
#include "net/gameConnection.h"
#include "platform/platformFile.h"
#include "script/consoleConstructor.h"
#include "script/scriptFiles.h"

DefineConsoleLibrary(gameConnectionFunctions)

ConsoleMethod(GameConnection, setJoinPassword, void, 3, 3,
              "(password) The password the connect request carries; a server whose $Pref::Server::Password is set "
              "refuses a different one.")
{
   object->setJoinPassword(argv[2]);
}

ConsoleMethod(GameConnection, setConnectArgs, void, 3, 17,
              "(args...) Up to 15 texts the connect request carries; the server passes them to onConnectRequest and "
              "onConnect.")
{
   // Skips the method name and the object: setConnectArgs("a", "b") arrives with argc 4 and passes
   // on 2 texts. The limit of 17 leaves 15.
   object->setConnectArgs(U32(argc - 2), argv + 2);
}

ConsoleMethod(GameConnection, activateGhosting, void, 2, 2,
              "() On the server: starts sending the client its objects in scope (the ghost-always ones first).")
{
   object->activateGhosting();
}

ConsoleMethod(GameConnection, resetGhosting, void, 2, 2,
              "() On the server: stops sending objects and has the client delete those it was sent.")
{
   object->resetGhosting();
}

ConsoleMethod(GameConnection, delete, void, 2, 3,
              "(string reason=NULL) Disconnect a client; reason is sent as part of the disconnect packet.")
{
   // Set before the deletion, because onRemove reads it; without an argument the reason recorded
   // earlier stays.
   if (argc == 3)
      object->setDisconnectReason(argv[2]);
   object->deleteObject();
}

ConsoleMethod(GameConnection, getServerConnection, S32, 2, 2, "() Get the server connection if any.")
{
   if (NetConnection* server = NetConnection::getConnectionToServer())
      return S32(server->getId());
   Con::errorf("GameConnection::getServerConnection - no connection available.");
   // Having no connection gives -1, not 0, so scripts must not test the result as a plain truth
   // value.
   return -1;
}

// Scripts create and delete only inside the game's folders (see ScriptFiles).
ConsoleFunction(createDirectory, bool, 2, 2, "createDirectory(fileName)")
{
   char path[1024];
   // The size is one less to leave room for the slash added below. A folder that already exists
   // also gives false.
   if (!ScriptFiles::writablePath(path, sizeof(path) - 1, argv[1]) || Platform::isDirectory(path))
      return false;
   Str::append(path, "/");
   Platform::createPath(path);
   // Takes the slash off again, so the check sees the plain folder path. The answer comes from the
   // disk, not from createPath.
   path[Str::length(path) - 1] = 0;
   return Platform::isDirectory(path);
}

ConsoleFunction(deleteFile, bool, 2, 2, "deleteFile(fileName)")
{
   char path[1024];
   ResourceObject* entry = nullptr;
   // Only files the resource manager knows can be deleted; without a manager, entry stays null and
   // the call fails.
   if (ScriptFiles::confinedPath(path, sizeof(path), argv[1]) && ResourceManager)
      entry = ResourceManager->find(path);
   if (!entry) {
      Con::errorf("Unable to delete file '%s'...", argv[1]);
      return false;
   }
   // The resource goes before its file does, and entry must not be used from here on.
   ResourceManager->freeResource(entry);
   char full[1024];
   // The lookup used the confined path; the deletion needs the writable one, resolved anew from
   // the script's argument. If either step fails, the file is reported as not deleted.
   if (ScriptFiles::writablePath(full, sizeof(full), argv[1]) && Platform::deleteFile(full)) {
      Con::warnf("Deleting file '%s'...", argv[1]);
      return true;
   }
   Con::errorf("Unable to delete the file '%s'...", argv[1]);
   return false;
}
