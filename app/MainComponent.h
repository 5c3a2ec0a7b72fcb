#pragma once

#include <juce_gui_extra/juce_gui_extra.h>
#include "kit/ChromeBackground.h"
#include "kit/NotchToolbar.h"
#include "kit/ThemeSelect.h"
#include "app/AppStyle.h"
#include "app/DetailView.h"
#include "app/SidebarView.h"
#include "app/UpdatesView.h"
#include "updates/ProductModel.h"

namespace manager
{
    /** The main window's content: owns the product models and every view, lays out sidebar,
        tool bar and current page, and starts installs and self-updates on request. */
    class MainComponent : public juce::Component
    {
    public:
        MainComponent();
        ~MainComponent() override;

        void paint (juce::Graphics&) override;
        void resized() override;

        /** Asks every product for an update check, in product order. */
        void checkForUpdates (bool force);
        /** Shows or hides the product list; the page takes or gives back its width. */
        void setSidebarVisible (bool visible);
        /** Keeps the tool bar and the theme selector's wheel in front of the views. */
        void sendViewsToBack();

        // Read access for the owner and for tests.
        const juce::OwnedArray<ProductModel>& getProducts() const noexcept { return products; }
        SidebarView* getSidebarView() const noexcept   { return sidebarView.get(); }
        UpdatesView* getUpdatesView() const noexcept   { return updatesView.get(); }
        DetailView* getDetailView() const noexcept     { return detailView.get(); }
        NotchToolbar& getToolbar() noexcept            { return toolbar; }
        LedToolButton* getSidebarButton() const noexcept    { return sidebarButton; }
        LedToolButton* getAppearanceButton() const noexcept { return appearanceButton; }
        ThemeSelect* getThemeSelect() const noexcept   { return themeSelect.get(); }
        bool isSidebarVisible() const noexcept         { return sidebarVisible; }

    private:
        void show (const juce::String& pageId);
        void handleAction (ProductModel& model);

        ChromeBackground backdrop { *this };
        std::unique_ptr<AppStyle> lookAndFeel;
        std::unique_ptr<juce::TooltipWindow> tooltipWindow;
        juce::OwnedArray<ProductModel> products;
        NotchToolbar toolbar { 1, false };
        LedToolButton* sidebarButton = nullptr;
        LedToolButton* appearanceButton = nullptr;
        std::unique_ptr<ThemeSelect> themeSelect;
        std::unique_ptr<SidebarView> sidebarView;
        std::unique_ptr<UpdatesView> updatesView;
        std::unique_ptr<DetailView> detailView;
        bool sidebarVisible = true;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
    };
}
