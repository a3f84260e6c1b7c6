// The JSON wrappers on parameter-like documents of about 100 KB and 1 MB: parsing plus a walk
// of every leaf through get, and building through set/setJsonObject plus stringfy, each beside
// the same work done on Boost.JSON directly, which the wrappers sit on (the floor).
#include "utils/string/JsonArray.h"
#include "utils/string/JsonObject.h"

#include <benchmark/benchmark.h>
#include <boost/json.hpp>

#include <string>

namespace {

// With five further fields in each layer, 200 layers hold 4,000 points and 1,000 other leaves, so
// the walk spends most of its reads on the points array.
constexpr int kPointsPerLayer = 20;
// Layers for about 100 KB and 1 MB of text.
constexpr int kSmallLayers = 200;
constexpr int kLargeLayers = 2000;

double pointValue(int layer, int i)
{
    return layer * 0.5 + i * 0.125;
}

// Builds from the leaves up: each points array is filled, moved into its layer, and the layer
// moved into the list, which joins the root last. Keys, values and their types must stay in step
// with buildBoost, or the two build benchmarks no longer do the same work.
utils::JsonObject buildSdk(int layers)
{
    using utils::JsonArray;
    using utils::JsonObject;
    using utils::JsonSave;
    JsonObject root(JsonSave::instance);
    root.set("version", 3);
    JsonArray list(JsonSave::instance);
    list.reserve(static_cast<std::uint64_t>(layers));
    for (int l = 0; l < layers; ++l) {
        JsonObject layer(JsonSave::instance);
        layer.set("name", std::string("layer ") + std::to_string(l));
        // The fields vary with the layer so the records differ: layer 61 gets power 41, speed
        // 161.5, passes 2 and enabled true, since 61 % 3 is 1. Power stays within 40 to 99 and
        // passes within 1 to 4.
        layer.set("power", 40.0 + l % 60);
        layer.set("speed", 100.5 + l);
        layer.set("passes", l % 4 + 1);
        layer.set("enabled", l % 3 != 0);
        JsonArray points(JsonSave::instance);
        for (int i = 0; i < kPointsPerLayer; ++i)
            points.add(pointValue(l, i));
        layer.setJsonArray("points", std::move(points));
        list.addJsonObject(std::move(layer));
    }
    root.setJsonArray("layers", std::move(list));
    return root;
}

// Mirrors buildSdk field by field, including the reserve on the layer list and the lack of one on
// the points.
boost::json::value buildBoost(int layers)
{
    boost::json::object root;
    root["version"] = 3;
    boost::json::array list;
    list.reserve(static_cast<std::size_t>(layers));
    for (int l = 0; l < layers; ++l) {
        boost::json::object layer;
        layer["name"] = std::string("layer ") + std::to_string(l);
        layer["power"] = 40.0 + l % 60;
        layer["speed"] = 100.5 + l;
        layer["passes"] = l % 4 + 1;
        layer["enabled"] = l % 3 != 0;
        boost::json::array points;
        for (int i = 0; i < kPointsPerLayer; ++i)
            points.emplace_back(pointValue(l, i));
        layer["points"] = std::move(points);
        list.emplace_back(std::move(layer));
    }
    root["layers"] = std::move(list);
    return root;
}

// The first call builds both texts, whichever size is asked for, and later calls return references
// that stay valid until program exit. Any count other than kSmallLayers selects the large text.
// Callers fetch the text before their timing loop, so the build is not measured, and both parsers
// read identical input.
const std::string &documentText(int layers)
{
    static const std::string small = buildSdk(kSmallLayers).stringfy();
    static const std::string large = buildSdk(kLargeLayers).stringfy();
    return layers == kSmallLayers ? small : large;
}

void BM_SdkParseWalk(benchmark::State &state)
{
    const std::string &text = documentText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new root for each iteration keeps the cost of creating and destroying the parsed
        // document inside the measured time.
        utils::JsonObject root(utils::JsonLoad::instance);
        root.parser(text);
        double sum = 0;
        int version = 0;
        root.get("version", version);
        utils::JsonArray layers(utils::JsonLoad::instance);
        root.getJsonArray("layers", layers);
        // These holders and the name string live outside the layer loop and are refilled for each
        // layer, so the walk does not construct new ones per record.
        utils::JsonObject layer(utils::JsonLoad::instance);
        utils::JsonArray points(utils::JsonLoad::instance);
        std::string name;
        for (std::uint64_t l = 0; l < layers.size(); ++l) {
            layers.getJsonObject(l, layer);
            double power = 0, speed = 0;
            int passes = 0;
            bool enabled = false;
            layer.get("name", name);
            layer.get("power", power);
            layer.get("speed", speed);
            layer.get("passes", passes);
            layer.get("enabled", enabled);
            // Every leaf feeds the sum, the name through its length and the flag as 0 or 1, so
            // that no read is left without a use. The version joins at DoNotOptimize.
            sum += power + speed + passes + (enabled ? 1 : 0) + static_cast<double>(name.size());
            layer.getJsonArray("points", points);
            for (std::uint64_t i = 0; i < points.size(); ++i) {
                double p = 0;
                points.get(i, p);
                sum += p;
            }
        }
        benchmark::DoNotOptimize(sum + version);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void BM_BoostParseWalk(benchmark::State &state)
{
    const std::string &text = documentText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        boost::json::value root = boost::json::parse(text);
        const boost::json::object &o = root.as_object();
        // The at and as_ calls throw on a missing key or another kind of value, so a change to the
        // document's fields must be carried over here.
        double sum = static_cast<double>(o.at("version").as_int64());
        for (const boost::json::value &lv : o.at("layers").as_array()) {
            const boost::json::object &layer = lv.as_object();
            // The copy into a std::string is deliberate work: the wrapper walk also reads the name
            // into one.
            const std::string name(layer.at("name").as_string());
            sum += layer.at("power").as_double() + layer.at("speed").as_double() +
                   static_cast<double>(layer.at("passes").as_int64()) + (layer.at("enabled").as_bool() ? 1 : 0) +
                   static_cast<double>(name.size());
            for (const boost::json::value &p : layer.at("points").as_array())
                sum += p.as_double();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void BM_SdkBuildStringfy(benchmark::State &state)
{
    const int layers = static_cast<int>(state.range(0));
    // Holds the text size of the latest iteration. Each iteration builds the same document, so
    // multiplying it by the iteration count gives the total output.
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = buildSdk(layers).stringfy();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

void BM_BoostBuildSerialize(benchmark::State &state)
{
    const int layers = static_cast<int>(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = boost::json::serialize(buildBoost(layers));
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

} // namespace

// The argument is the layer count that the functions read through state.range(0). For the parse
// pair it must be one of the two constants documentText knows.
BENCHMARK(BM_SdkParseWalk)->Arg(kSmallLayers)->Arg(kLargeLayers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoostParseWalk)->Arg(kSmallLayers)->Arg(kLargeLayers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SdkBuildStringfy)->Arg(kSmallLayers)->Arg(kLargeLayers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoostBuildSerialize)->Arg(kSmallLayers)->Arg(kLargeLayers)->Unit(benchmark::kMicrosecond);
