// The main window: GTK 3 with a WebKitGTK view of the UI served on the loopback channel.
#pragma once

#include <functional>
#include <string>

namespace quorvel {

// Initialises GTK; false when no display can be opened.
bool initWindowing(int& argc, char**& argv);

// Shows the one main window on startUrl and runs the event loop until it closes.
// onReady receives a function that brings the window to the front from any thread.
void runMainWindow(const std::string& startUrl,
                   const std::function<void(std::function<void()>)>& onReady);

}  // namespace quorvel
