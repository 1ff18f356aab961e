#pragma once
/// The interface thread and its toolkit. The application starts the toolkit
/// once at start-up; tests, the gallery and the probe start it the same way
/// (tests run with the offscreen platform, so nothing appears on a display).
///
/// Workers never touch a control: they post a function to the interface
/// thread, which runs it from its event loop in the order posted.

#include <functional>

/// Starts the toolkit for this process once; later calls do nothing. The
/// arguments are those of main and must outlive the process's interface.
/// False, with nothing started, when no display can be opened and no
/// platform without one is named.
bool InitInterface(int& argc, char** argv);
/// Ends the toolkit; the application calls it before main returns. Without
/// it the toolkit lives until the process ends (tests and tools).
void ShutdownInterface();
/// Starts it without command-line arguments (tests and tools); false as
/// InitInterface.
bool EnsureInterface();
/// Runs the main event loop until QuitInterfaceLoop; answers its code.
int RunInterfaceLoop();
void QuitInterfaceLoop(int code);
/// Queues a function to run on the interface thread. Safe from any thread;
/// functions posted from one thread run in the order posted.
void PostToInterfaceThread(std::function<void()> function);
[[nodiscard]] bool IsInterfaceThread();
/// Runs what the event loop has waiting (tests and modal helpers).
void ProcessPendingEvents();
/// The display scale of the primary screen (device pixels per logical pixel).
[[nodiscard]] double GetDisplayScale();
/// Rings the desktop's bell (a refused character, an invalid entry).
void Beep();
/// Opens a web address or a local file in the desktop's program for it.
/// Tests replace the opener so nothing is launched. The desktop may look for
/// a program for a local file only after this returns: when it then finds
/// none, `notOpened` runs on the interface thread.
bool OpenExternally(const char* utf8Address, std::function<void()> notOpened = {});
void SetExternalOpener(std::function<bool(const char* utf8Address)> opener);
