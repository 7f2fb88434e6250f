// CloudAuth: the stand-in for the cloud authentication client. A sign-in with a Facebook
// credential makes that credential's user the current one; the user id is derived from the
// token text alone (the same token always gives the same user), so nothing leaves the machine.
// Tests can make sign-ins fail or pick the user id a token maps to.
//
// Main thread only; completions run at the next main-queue drain.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace CloudAuth {

struct Credential {
    std::string provider;  // "facebook.com"
    std::string token;
};
Credential facebookCredential(const std::string& accessToken);

struct User {
    std::string uid;
    std::string provider;
};

struct Error {
    int code = 0;
    std::string description;
};

using SignInCompletion = std::function<void(const std::optional<User>& user, const std::optional<Error>& error)>;
// A failed sign-in leaves the current user as it was.
void signIn(const Credential& credential, SignInCompletion completion);
std::optional<User> currentUser();
void signOut();

// Tests: every sign-in fails with this error until cleared.
void setSignInError(std::optional<Error> error);
// Tests: the user id a token text maps to, instead of the derived one.
void setUserIDForToken(const std::string& token, std::string uid);
// No current user, no failures, no mappings.
void reset();

}  // namespace CloudAuth
