#pragma once
// The fixture layout that holds every sampler control and chrome view
// (tests/data/bundles/SamplerControls/layouts/SamplerControlsFixture.json), loaded with a
// PickRecorder as owner; its views are found by tag.

#include "platform/resources/UXBundle.h"
#include "platform/resources/UXLayoutLoader.h"
#include "src/SNSynthUI/controls/SNSynthControlClasses.h"
#include "tests/src/SNSynthUI/SynthTestSupport.h"

#include <cstdlib>
#include <string>

inline UXRef<UXBundle> samplerControlsBundle()
{
    const char* source = std::getenv("TESSEL_SOURCE_DIR");
    const std::string root = source ? source : ".";
    return UX::make<UXBundle>("org.tessel.test.samplercontrols", std::string_view(root + "/tests/data/bundles/SamplerControls"));
}

struct SamplerControlsLayout {
    SamplerControlsLayout()
    {
        SNSynthRegisterControlClasses();
        PickRecorder::registerClass();
        owner = UX::make<PickRecorder>();
        objects = UXLayoutLoader::loadLayoutNamed("SamplerControlsFixture", samplerControlsBundle(), owner);
        root = objects ? objects->objectAtIndexAs<UXView>(0) : nullptr;
    }
    template <class T>
    T* view(int tag) const
    {
        return root ? dynamic_cast<T*>(root->viewWithTag(tag)) : nullptr;
    }

    UXRef<PickRecorder> owner;
    UXRef<UXArray> objects;
    UXRef<UXView> root;
};
