// A library for the loader's tests. It counts how often it was attached in this copy of it and
// tells a counter of the test when it is detached, so that a test sees its constructors run at
// load and its destructors at the last free.
namespace {

int attachCount = 0;
int* detachCounter = nullptr;

struct AttachWatch {
    AttachWatch() { ++attachCount; }
    ~AttachWatch() {
        if (detachCounter != nullptr) {
            ++*detachCounter;
        }
    }
};

const AttachWatch watch;

} // namespace

extern "C" int CoreTestPluginAttachCount() {
    return attachCount;
}

extern "C" void CoreTestPluginWatchDetach(int* counter) {
    detachCounter = counter;
}

extern "C" int CoreTestPluginAdd(int a, int b) {
    return a + b;
}
