/*
 * Hosts the sampler panel and joins the unit, the arbitrator and the performance controller. The
 * controller has to be set before setSN, which starts watching the panel, gives the unit to the
 * arbitrator and, once that is ready, passes the arbitrator on. Later frame changes of the panel
 * are gathered into one queued followPanel call, and a resize that is too narrow queues a request
 * to widen. Both wait for the run loop, so no frame is changed from within another change.
 */
#include "src/SNSynthUI/SNSynthCustomView.h"

#include "platform/base/UXMake.h"
#include "platform/graphics/UXColor.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/runloop/UXRunLoop.h"
#include "src/SNSynthUI/Contollers/KMSynthPerformancePanel.h"
#include "src/SNSynthUI/Contollers/KMSynthViewControllerBase.h"
#include "src/SNSynthUI/SNArbitrator.h"
#include "src/SNSynthUI/SNSynthException.h"

SNSynthCustomView::~SNSynthCustomView()
{
    // The frame observer and the queued follow capture this as a bare pointer. Both are withdrawn
    // first, since a callback arriving later would use a destroyed view.
    UXNotificationCenter::defaultCenter()->removeObserver(this);
    UXRunLoop::mainRunLoop()->cancelPerformsForTarget(this);
    if (mArbitrator)
        mArbitrator->cleanup();
}

bool SNSynthCustomView::initWithFrame(UXRect frame)
{
    if (!super::initWithFrame(frame))
        return false;
    setPostsFrameChangedNotifications(true);
    return true;
}

KMSynthViewControllerBase* SNSynthCustomView::performanceController() const
{
    return mPerformanceController.get();
}

void SNSynthCustomView::setPerformanceController(KMSynthViewControllerBase* controller)
{
    mPerformanceController = controller;
}

// Takes over the panel's height and puts the panel back at y 0. With a view 800 by 600 and a panel
// 700 high at y -100, the view becomes 800 by 700 and the panel moves to 0; the view's width
// stays.
void SNSynthCustomView::followPanel()
{
    UXRef<KMSynthViewControllerBase> controller = mPerformanceController;
    UXView* panel = controller ? controller->ownedView() : nullptr;
    // The panel's frame is in this view's coordinates only while it is a direct subview.
    if (!panel || panel->superview() != this)
        return;
    const UXRect p = panel->frame();
    const UXRect own = frame();
    // The panel is placed by hand: autoresizing would share the change out by the panel's mask.
    const bool resizes = autoresizesSubviews();
    setAutoresizesSubviews(false);
    if (own.size.height != p.size.height && p.size.height >= 0)
        setFrameSize(UXMakeSize(own.size.width, p.size.height));
    if (p.origin.y != 0)
        panel->setFrameOrigin(UXMakePoint(p.origin.x, 0));
    setAutoresizesSubviews(resizes);
}

void SNSynthCustomView::observePanel()
{
    UXRef<KMSynthViewControllerBase> controller = mPerformanceController;
    UXView* panel = controller ? controller->ownedView() : nullptr;
    // A repeated setSN with the same panel stops here, so one change never reaches two observers.
    if (!panel || mObservedPanel.lock().get() == panel)
        return;
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    if (UXRef<UXView> previous = mObservedPanel.lock())
        center->removeObserver(this, UXViewFrameDidChangeNotification(), previous.get());
    mObservedPanel = panel;
    panel->setPostsFrameChangedNotifications(true);
    center->addObserver(this, UXViewFrameDidChangeNotification(), panel, [this](UXNotification*) {
        // Three frame changes before the queued call runs give one followPanel, which reads the
        // last frame.
        if (mFollowQueued)
            return;
        mFollowQueued = true;
        UXRunLoop::mainRunLoop()->performInModes(
            [this] {
                // Cleared before followPanel, so a change that the follow itself causes can queue
                // another pass. That pass finds equal heights and y 0 and alters nothing, which
                // ends the cycle.
                mFollowQueued = false;
                followPanel();
            },
            {UXRunLoopCommonModes()}, this);
    });
}

void SNSynthCustomView::setSN(SNUnit* unit)
{
    observePanel();
    SNSynthEntryPoint([&] {
        // A later call keeps the same arbitrator and only changes its unit, so the pointer the
        // controller holds stays valid.
        if (mArbitrator)
            mArbitrator->setSN(unit);
        else
            mArbitrator = UX::make<SNArbitrator>(unit);
        UXRef<KMSynthViewControllerBase> controller = mPerformanceController;
        // When the arbitrator is not ready the controller is left untouched, and another setSN is
        // needed to make it ready.
        if (mArbitrator->isSNReady() && controller) {
            controller->setArbitrator(mArbitrator.get());
            controller->makeReady(true);
        }
    });
}

void SNSynthCustomView::drawRect(UXRect)
{
    if (!colorGradient)
        colorGradient = UXGradient::gradientWithColors({UXColor::colorWithDeviceRed(0.27, 0.27, 0.27, 1.0),
                                                        UXColor::colorWithDeviceRed(0.0, 0.0, 0.0, 1.0),
                                                        UXColor::colorWithDeviceRed(0.22, 0.22, 0.23, 1.0)});
    colorGradient->drawInRect(bounds(), 0);
}

void SNSynthCustomView::setFrameSize(UXSize size)
{
    // A width of 789 queues the request and 790 does not; either way the size passed in is applied
    // unclamped.
    if (size.width < kMinimumWidth) {
        // Never inside the resize: the controller widens the editor at a later turn of the loop.
        UXWeak<KMSynthViewControllerBase> controller = mPerformanceController.get();
        UXRunLoop::mainRunLoop()->performInModes(
            [controller] {
                UXRef<KMSynthViewControllerBase> held = controller.lock();
                if (auto* panel = dynamic_cast<KMSynthPerformancePanel*>(held.get()))
                    SNSynthEntryPoint([&] { panel->expandToMinimumWidth(); });
            },
            {UXRunLoopCommonModes()}, this);
    }
    super::setFrameSize(size);
}

void SNSynthCustomView::viewWillMoveToSuperview(UXView* newSuperview)
{
    super::viewWillMoveToSuperview(newSuperview);
    if (!newSuperview)
        SNSynthEntryPoint([&] { cleanup(); });
}

void SNSynthCustomView::cleanup()
{
    UXRef<KMSynthViewControllerBase> controller = mPerformanceController;
    if (auto* panel = dynamic_cast<KMSynthPerformancePanel*>(controller.get()))
        panel->cleanup();
    if (mArbitrator)
        mArbitrator->cleanup();
}

UXRef<UXDictionary> SNSynthCustomView::customViewPersistentData() const
{
    // The host gets a dictionary in every case, an empty one when the controller is no performance
    // panel or has no entries.
    UXRef<UXMutableDictionary> data = UXMutableDictionary::dictionary();
    UXRef<KMSynthViewControllerBase> controller = mPerformanceController;
    if (auto* panel = dynamic_cast<KMSynthPerformancePanel*>(controller.get()))
        if (UXRef<UXDictionary> entries = panel->customViewPersistentData())
            data->addEntriesFromDictionary(entries.get());
    return data;
}

void SNSynthCustomView::setCustomViewPersistentData(UXDictionary* data)
{
    UXRef<KMSynthViewControllerBase> controller = mPerformanceController;
    if (auto* panel = dynamic_cast<KMSynthPerformancePanel*>(controller.get()))
        SNSynthEntryPoint([&] { panel->setCustomViewPersistentData(data); });
}
