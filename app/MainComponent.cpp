/*
 * Builds the main window's content: one product model for the program itself followed by one per
 * catalogue entry, a tool bar with sidebar and appearance buttons, the sidebar list and the
 * current page. A sidebar selection calls show, which switches between the updates page and a
 * DetailView built for one product. The action button on either page calls handleAction, which
 * starts a plug-in install or a self-update and reports progress and the result back to the model.
 * The models live in products, and the views only get plain pointers to them.
 */
#include "app/MainComponent.h"
#include "app/AppConstants.h"
#include "kit/Icons.h"
#include "updates/InstallLocations.h"
#include "updates/Installer.h"

namespace manager
{
    MainComponent::MainComponent()
    {
        // The style becomes the framework-wide default; the destructor clears that default before
        // this pointer deletes the style.
        lookAndFeel = std::make_unique<AppStyle>();
        juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());

        // No parent component is given, so the tooltip window is not placed inside this component.
        tooltipWindow = std::make_unique<juce::TooltipWindow> (nullptr, AppConstants::tooltipDelayMs);

        // The program's own entry comes first, with an empty bundle name and the running version;
        // that empty bundle name later sends it down the self-update path in handleAction.
        products.add (new ProductModel (AppConstants::selfId, AppConstants::selfName, {},
                                        AppConstants::applicationVersion));
        for (const auto& entry : getCatalogue())
            products.add (new ProductModel (entry.id, entry.name, entry.bundleName, {}));

        // Plain pointers for the views; products keeps ownership, and because the views are
        // declared after it, they are destroyed before the models they point to.
        juce::Array<ProductModel*> models;
        for (auto* p : products)
            models.add (p);

        addAndMakeVisible (toolbar);

        auto* notch = toolbar.addNotch (0, 0, false);
        sidebarButton = notch->addButton (AppConstants::sidebarButtonName);
        sidebarButton->setIcon (Icons::sidebar);
        sidebarButton->setTooltip (AppConstants::hideSidebarTip);
        // Matches the initial sidebarVisible of true without firing the button's listeners.
        sidebarButton->setToggleState (true, juce::dontSendNotification);
        sidebarButton->onClick = [this] { setSidebarVisible (! sidebarVisible); };

        appearanceButton = toolbar.addButton (2, AppConstants::appearanceButtonName);
        appearanceButton->setIcon (Icons::halfCircle);
        appearanceButton->setTooltip (AppConstants::appearanceTip);

        themeSelect = std::make_unique<ThemeSelect> (*appearanceButton);
        themeSelect->setIconFactory (Icons::gear);
        themeSelect->attach (*this, 1);
        themeSelect->setLabelPlacement (CogWheel::right);
        // The chosen mode is stored under the key that ManagerApplication::initialise reads at the
        // next start.
        themeSelect->onChange = [] (Theme::ThemeMode mode) { Theme::saveMode (AppConstants::themeKey, mode); };

        sidebarView = std::make_unique<SidebarView> (models);
        sidebarView->onSelect = [this] (const juce::String& id) { show (id); };
        addAndMakeVisible (*sidebarView);

        updatesView = std::make_unique<UpdatesView> (models);
        updatesView->onCheckAll = [this] { checkForUpdates (true); };
        updatesView->onAction = [this] (ProductModel& m) { handleAction (m); };
        addAndMakeVisible (*updatesView);

        // The tool bar and theme selector were attached first, so the views are pushed behind
        // them.
        sendViewsToBack();
        setSize (AppConstants::defaultWidth, AppConstants::defaultHeight);
        show (AppConstants::updatesPageId);
        // Start-up check without force; the updates page's check-all button passes true.
        checkForUpdates (false);
    }

    MainComponent::~MainComponent()
    {
        // The tooltip window goes before the default style is cleared, and the style itself is
        // deleted only after this body, when the unique_ptr members are destroyed.
        tooltipWindow.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    void MainComponent::paint (juce::Graphics& g)
    {
        backdrop.paint (g);
    }

    void MainComponent::resized()
    {
        auto area = getLocalBounds();

        // jmin keeps the sidebar from claiming more than the width there is: in a window narrower
        // than the sidebar width, the sidebar takes all of it and the tool bar and page get zero
        // width.
        if (sidebarVisible && sidebarView != nullptr)
            sidebarView->setBounds (area.removeFromLeft (juce::jmin (AppConstants::sidebarWidth, area.getWidth())));

        toolbar.setBounds (area.removeFromLeft (toolbar.getThickness()));

        if (themeSelect != nullptr)
            themeSelect->reposition();

        // A hidden updates page keeps its old bounds; show calls resized after revealing it, so it
        // is laid out then.
        if (updatesView != nullptr && updatesView->isVisible())
            updatesView->setBounds (area);

        if (detailView != nullptr)
            detailView->setBounds (area);

        backdrop.update();
    }

    void MainComponent::checkForUpdates (bool force)
    {
        for (auto* p : products)
            p->checkForUpdate (force);
    }

    void MainComponent::setSidebarVisible (bool visible)
    {
        sidebarVisible = visible;

        if (sidebarButton != nullptr)
        {
            sidebarButton->setToggleState (visible, juce::dontSendNotification);
            sidebarButton->setTooltip (visible ? AppConstants::hideSidebarTip : AppConstants::showSidebarTip);
        }

        if (sidebarView != nullptr)
            sidebarView->setVisible (visible);

        // The component's own size has not changed, so the framework will not call resized by
        // itself; the page must be relaid to take or give back the sidebar's width.
        resized();
    }

    void MainComponent::sendViewsToBack()
    {
        // Each toBack moves that view behind all other children, so the views end up behind the
        // tool bar and the theme wheel.
        for (juce::Component* view : { (juce::Component*) sidebarView.get(),
                                       (juce::Component*) updatesView.get(),
                                       (juce::Component*) detailView.get() })
            if (view != nullptr)
                view->toBack();
    }

    void MainComponent::show (const juce::String& pageId)
    {
        // Destroying the detail page here leaves only the updates page; it assumes the constructor
        // has already built updatesView.
        if (pageId == AppConstants::updatesPageId)
        {
            detailView.reset();
            updatesView->setVisible (true);
        }
        else
        {
            ProductModel* model = nullptr;
            for (auto* p : products)
                if (p->id == pageId) { model = p; break; }

            // An id that matches no product changes nothing except the layout pass below.
            if (model != nullptr)
            {
                updatesView->setVisible (false);

                // The new page is built before the old one goes, so the model never loses its last view.
                auto page = std::make_unique<DetailView> (*model);
                page->onAction = [this] (ProductModel& m) { handleAction (m); };
                addAndMakeVisible (*page);
                // The move assignment destroys the previous detail page, only after the new page
                // is already attached to the model.
                detailView = std::move (page);
                // The new page was added on top, so it has to be pushed back behind the tool bar
                // again.
                sendViewsToBack();
            }
        }

        resized();
    }

    void MainComponent::handleAction (ProductModel& model)
    {
        // A copy of the release, so the job keeps its URL and data even if the model's latest
        // release changes during the install.
        const auto release = model.latest;

        // No URL means no release is known, so there is nothing to download.
        if (release.url.isEmpty())
            return;

        // A second press before the first job reports would start another job on the same work
        // folder: the model turns busy now, and presses while it is busy are ignored.
        if (! model.beginInstall())
            return;

        // The job may report after the model is gone, for example after the window has closed at
        // shutdown; the weak reference then turns the callbacks into no-ops.
        juce::WeakReference<ProductModel> weak (&model);

        auto progress = [weak] (float, const juce::String& text)
        {
            if (auto* m = weak.get())
                m->setProgress (text);
        };

        auto done = [weak] (const InstallResult& result)
        {
            if (auto* m = weak.get())
                m->finishInstall (result);
        };

        // A product with a bundle name is installed as a plug-in; the program's own model has an
        // empty bundle name, so it updates itself.
        if (model.bundleName.isNotEmpty())
            Installer::installPluginAsync (release, std::move (progress), std::move (done));
        else
            Installer::updateSelfAsync (release, std::move (progress), std::move (done));
    }
}
