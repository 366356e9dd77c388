#pragma once
// OrvaneSNCustomViewFactory: the view-factory pattern of the editors built on
// OrvaneSNCustomViewBase. A factory names its display name and its layout resource;
// uiViewForSoundNode loads the layout from the bundle that holds the factory's class, with the
// factory as the layout's owner, takes the editor view the layout connects to the outlet
// uiFreshlyLoadedView (or the first editor view among the top-level objects), binds it with
// setSN, clears the outlet and answers the view. When the layout cannot be loaded it logs
// "Unable to load nib for view." and answers null.
//
//   class SNDelayViewFactory : public OrvaneSNCustomViewFactory {
//       UX_CLASS(SNDelayViewFactory, OrvaneSNCustomViewFactory)
//   public:
//       UXRef<UXString> description() const override { return UXStr("Delay"); }
//       const char* layoutName() const override { return "SNDelayView"; }
//   };
//   // registered with the class registry, superclass "OrvaneSNCustomViewFactory" (which
//   // brings the outlet uiFreshlyLoadedView along)

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "src/framework/OrvaneSNCustomViewBase.h"
#include "src/framework/SNTesselUIBase.h"

inline constexpr const char* kUnableToLoadNibMessage = "Unable to load nib for view.";

class OrvaneSNCustomViewFactory : public UXObject, public SNTesselUIBase {
    UX_CLASS(OrvaneSNCustomViewFactory, UXObject)
public:
    uint32_t interfaceVersion() const override { return 0; }
    UXRef<UXString> description() const override { return UXStr(""); }
    UXRef<UXView> uiViewForSoundNode(SNUnit* unit, UXSize size) override;

    // The name of the editor's layout resource.
    virtual const char* layoutName() const { return ""; }

    OrvaneSNCustomViewBase* freshlyLoadedView() const { return uiFreshlyLoadedView.get(); }
    void setUiFreshlyLoadedView(OrvaneSNCustomViewBase* view) { uiFreshlyLoadedView = view; }

protected:
    UXRef<OrvaneSNCustomViewBase> uiFreshlyLoadedView;
};
