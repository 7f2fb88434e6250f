// Url: an absolute address read by libcurl's URL parser, the same reading the downloads make, with
// the few edits the game needs (a path, no fragment) and the form of an address that may be
// printed. Game code asks this class, never libcurl itself. A value: copying copies the address.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class Url {
public:
    // None unless the text is an absolute address whose scheme the URL parser knows.
    static std::optional<Url> parse(std::string_view text);

    Url(const Url& other);
    Url& operator=(const Url& other);
    Url(Url&&) noexcept;
    Url& operator=(Url&&) noexcept;
    ~Url();

    // Each part as the parser holds it; "" for a part the address does not have. The scheme and
    // the host are in lower case (an IPv6 host without its brackets).
    std::string scheme() const;
    std::string host() const;
    std::string path() const;
    std::string query() const;  // without the "?"
    // The whole address, as the parser writes it back.
    std::string text() const;
    // The last component of the path ("a.png" of "/icons/a.png/"); "/" for the root.
    std::string lastPathComponent() const;

    // False (and no change) when the parser refuses the path.
    bool setPath(const std::string& path);
    void removeFragment();

    // The host is this machine: "localhost", 127.0.0.0/8 or ::1.
    bool isLoopback() const;
    // What the game's downloads may fetch: https anywhere, plain http only to this machine.
    bool isFetchable() const;

    // The text as one component: everything but the unreserved characters percent-encoded.
    static std::string encodeComponent(std::string_view text);
    // The address as it may be printed or logged: without user name, password, query and
    // fragment, which may carry access tokens. Text that does not parse is cut at its first "?"
    // or "#".
    static std::string printable(std::string_view text);

private:
    struct Handle;
    explicit Url(std::unique_ptr<Handle> handle);
    std::unique_ptr<Handle> handle_;
};
