/*
 * Checks what Dictionary gives back for stored values: typed reads, a trip through JSON text, and
 * copies. A read of the wrong kind or of an absent key yields an empty optional; only integers and
 * reals can be read as each other.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/foundation/Value.h"

TEST(Values, ReadingRulesByKind) {
    auto d = Dictionary::make();
    d->set("b", true);
    d->set("i", 7);
    d->set("r", 2.9);
    d->set("neg", -2.9);
    d->set("t", "12");

    struct Case {
        const char* key;
        std::optional<bool> boolean;
        std::optional<std::int64_t> integer;
        std::optional<double> number;
        bool text;
    };
    // Truncation goes towards zero: -2.9 reads as -2, where rounding down would give -3.
    const Case cases[] = {
        {"b", true, std::nullopt, std::nullopt, false},   // Booleans are not numbers
        {"i", std::nullopt, 7, 7.0, false},
        {"r", std::nullopt, 2, 2.9, false},               // integer reads truncate
        {"neg", std::nullopt, -2, -2.9, false},
        {"t", std::nullopt, std::nullopt, std::nullopt, true},  // a text is never a number
        {"absent", std::nullopt, std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(d->boolean(c.key), c.boolean) << c.key;
        EXPECT_EQ(d->integer(c.key), c.integer) << c.key;
        EXPECT_EQ(d->number(c.key), c.number) << c.key;
        EXPECT_EQ(d->text(c.key).has_value(), c.text) << c.key;
    }
    EXPECT_TRUE(d->isTrue("b"));
    d->set("one", 1);
    EXPECT_FALSE(d->isTrue("one"));  // switches act only on a stored Boolean true
}

TEST(Values, JsonRoundTripKeepsKinds) {
    auto nested = Dictionary::make();
    nested->set("x", 1.0);  // a real that happens to be whole stays a real
    auto d = Dictionary::make();
    d->set("i", 3);
    d->set("r", 3.0);
    d->set("b", false);
    d->set("t", "text");
    d->set("data", Data{0, 1, 2, 250, 255});
    d->set("arr", Array{Value(1), Value("two"), Value(nested)});
    d->set("dict", nested);

    // Going through dumped text makes the kinds survive in the written form itself, so 3.0 must
    // not come back as the integer 3.
    const auto back = Dictionary::fromJson(nlohmann::json::parse(d->toJson().dump()));
    EXPECT_EQ(*back, *d);
    // The kinds are checked on their own, so the test does not depend on equality telling 3 from
    // 3.0.
    EXPECT_TRUE(back->get("i").isInteger());
    EXPECT_TRUE(back->get("r").isReal());
    EXPECT_TRUE(back->dictionary("dict")->get("x").isReal());
}

TEST(Values, CopiesShareOrNotAsAdvertised) {
    auto inner = Dictionary::make();
    auto d = Dictionary::make();
    d->set("inner", inner);
    auto shallow = d->copy();
    auto deep = d->deepCopy();
    // This write must follow both copies, since it shows which of them still shares inner.
    inner->set("k", 1);
    EXPECT_TRUE(shallow->dictionary("inner")->contains("k"));
    EXPECT_FALSE(deep->dictionary("inner")->contains("k"));
    // Even a shallow copy has its own top level, so a new key there does not reach d.
    shallow->set("top", 1);
    EXPECT_FALSE(d->contains("top"));
}
