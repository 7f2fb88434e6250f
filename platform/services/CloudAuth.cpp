/*
 * Signs users in locally: signIn queues its work on the main queue, where it either reports an
 * error and leaves the current user alone, or sets the user and then reports it. One State holds
 * the user, the forced failure and the uid table. Both of the latter are read when the queued work
 * runs, so a change made after signIn but before the drain still counts.
 */
#include "platform/services/CloudAuth.h"

#include <cstdint>
#include <cstdio>
#include <map>

#include "platform/foundation/MainQueue.h"
#include "platform/foundation/StableHash.h"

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

// Stable across builds and runs, so a token signs in as the same user every time.
std::string derivedUid(const Credential& credential) {
    const std::uint64_t h = stableHash(credential.provider + ":" + credential.token);
    // Sixteen hex digits for 64 bits, plus the terminating zero.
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
        // A forced failure wins over the empty-token error.
        if (!error && credential.token.empty()) error = Error{17004, "The supplied auth credential is malformed."};
        if (error) {
            if (completion) completion(std::nullopt, error);
            return;
        }
        const auto mapped = s.uidForToken.find(credential.token);
        // Stored before the completion runs, so currentUser() called from inside it already gives
        // the new user. A uid set for the token takes precedence over the derived one.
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
