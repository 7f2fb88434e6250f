// Who the platform hosts: the names the application goes by and where its built-in data lies. The
// application tells the platform once, at start-up, before a window opens or a file is touched;
// the platform names no application of its own, and until it is told it calls itself "app".
//
// The folder is the one below each XDG base directory (Paths), the title the window's, the command
// the program's name in its usage line, the prefix that of its environment variables
// (<prefix>_ASSETS, <prefix>_REMOTE_CONFIG), and the asset folders the resource roots searched
// after $<prefix>_ASSETS and "assets" beside the executable (Resources).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct AppIdentity {
    std::string title = "App";
    std::string command = "app";
    std::string folder = "app";
    std::string environmentPrefix = "APP";
    std::vector<std::string> assetFolders;

    // The value of the environment variable <prefix>_<name>; none when it is unset or empty.
    std::optional<std::string> environment(std::string_view name) const;

    static const AppIdentity& current();
    // Takes effect for every later look-up; the resource roots are worked out at their first use.
    static void set(AppIdentity identity);
};
