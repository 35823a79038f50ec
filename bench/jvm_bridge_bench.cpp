// One host call through the JNI bridge into the Java host's HostService, in a JVM created in
// this process, against the same call answered by the desktop host's in-process registry
// (docs/performance.md).
#include <benchmark/benchmark.h>
#include <jni.h>

#include <cstdio>
#include <string>

#include "engine/bridge/HostRegistry.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/bridge/jni/JniBridge.h"
#include "game/host/DesktopHost.h"

using namespace engine;

static void BM_HostCallDesktopHost(benchmark::State& state) {
    HostRegistry registry;
    game::DesktopHost desktop;
    desktop.install(registry);
    bridge::setCurrent(&registry);
    for (auto _ : state) benchmark::DoNotOptimize(bridge::callHostString("getBannerHeight"));
    bridge::setCurrent(nullptr);
}
BENCHMARK(BM_HostCallDesktopHost);

// The Java host's answer: the class and method looked up, a Java string made and read back.
static void BM_HostCallJavaHost(benchmark::State& state) {
    jni::JniBridge jni;
    bridge::setCurrent(&jni);
    for (auto _ : state) benchmark::DoNotOptimize(bridge::callHostString("getBannerHeight"));
    bridge::setCurrent(nullptr);
}
BENCHMARK(BM_HostCallJavaHost);

// A void host method with nothing to convert.
static void BM_HostCallJavaHostVoid(benchmark::State& state) {
    jni::JniBridge jni;
    bridge::setCurrent(&jni);
    for (auto _ : state) benchmark::DoNotOptimize(bridge::callHostVoid("hideBanner"));
    bridge::setCurrent(nullptr);
}
BENCHMARK(BM_HostCallJavaHostVoid);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::string classPath = std::string("-Djava.class.path=") + JVM_BENCH_CLASSPATH;
    JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr}};
    JavaVMInitArgs init{};
    init.version = JNI_VERSION_1_8;
    init.nOptions = 1;
    init.options = options;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &init) != JNI_OK) {
        std::fprintf(stderr, "cannot create a Java VM\n");
        return 1;
    }
    jni::setJavaVM(vm);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
