#include "platform/services/CloudAuth.h"

#include <cstdint>
#include <cstdio>
#include <map>

#include "platform/foundation/MainQueue.h"

namespace CloudAuth {
namespace {

struct State {
    std::optional<User> user;
    std::optional<Error> failure;
    std::map<std::string, std::string> uidForToken;
};

State& state() {
    static State s;
    return s;
}

// FNV-1a: stable across builds and runs, unlike std::hash.
std::string derivedUid(const Credential& credential) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : credential.provider + ":" + credential.token) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(h));
    return std::string("u") + buffer;
}

}  // namespace

Credential facebookCredential(const std::string& accessToken) { return Credential{"facebook.com", accessToken}; }

void signIn(const Credential& credential, SignInCompletion completion) {
    MainQueue::main().async([credential, completion = std::move(completion)] {
        State& s = state();
        std::optional<Error> error = s.failure;
        if (!error && credential.token.empty()) error = Error{17004, "The supplied auth credential is malformed."};
        if (error) {
            if (completion) completion(std::nullopt, error);
            return;
        }
        const auto mapped = s.uidForToken.find(credential.token);
        s.user = User{mapped != s.uidForToken.end() ? mapped->second : derivedUid(credential), credential.provider};
        if (completion) completion(s.user, std::nullopt);
    });
}

std::optional<User> currentUser() { return state().user; }
void signOut() { state().user.reset(); }

void setSignInError(std::optional<Error> error) { state().failure = std::move(error); }
void setUserIDForToken(const std::string& token, std::string uid) { state().uidForToken[token] = std::move(uid); }
void reset() { state() = State{}; }

}  // namespace CloudAuth
