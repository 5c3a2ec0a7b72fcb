#pragma once

#include <functional>
#include <vector>
#include <juce_gui_basics/juce_gui_basics.h>
#include "kit/Theme.h"
#include "updates/ProductModel.h"

namespace manager
{
    /** The updates page's icon in the given colour, kept until a different colour is asked for;
        null when the icon cannot be built. The drawable stays owned here. */
    juce::Drawable* getUpdatesIcon (juce::Colour tint);

    /** The column at the window's left: the updates page, then every product, the selected one
        marked, the updates page carrying the number of available updates. A release of the
        mouse over another row selects it and reports it through onSelect. */
    class SidebarView : public juce::Component,
                        public juce::ChangeListener,
                        public Theme::Listener
    {
    public:
        /** One row of the sidebar. */
        struct Item
        {
            juce::String id;                ///< "updates" for the updates page, else the product id
            juce::String label;             ///< "Updates", else the product's display name
            ProductModel* model = nullptr;  ///< null for the updates page
        };

        /** The models, in display order, must outlive the view. */
        explicit SidebarView (const juce::Array<ProductModel*>& models);
        ~SidebarView() override;

        /** Called with the id of a newly selected row. */
        std::function<void (const juce::String&)> onSelect;

        /** Rows 44 pixels high at a pitch of 46, inset 10 left and right, the first 12 pixels
            from the top. */
        juce::Rectangle<int> getRowBounds (int index) const;

        /** Marks the row with this id as selected (no callback). */
        void setSelectedId (const juce::String& id);
        const juce::String& getSelectedId() const noexcept { return selectedId; }

        /** How many products have a valid release that is an update. */
        int countUpdates() const;

        const std::vector<Item>& getItems() const noexcept { return items; }

        /** Where the badge of n updates goes on the updates row, as it is drawn with the
            row's font (bold while selected). */
        juce::Rectangle<float> getBadgeBounds (int count) const;

        void mouseUp (const juce::MouseEvent& event) override;
        void paint (juce::Graphics& g) override;
        void changeListenerCallback (juce::ChangeBroadcaster* source) override;
        void themeChanged() override;

        static constexpr const char* updatesId = "updates";

    private:
        std::vector<Item> items;
        juce::String selectedId { updatesId };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SidebarView)
    };
}
