// What the three Inter Bold skins share: flat combo boxes with the framework's
// arrow, bubbles and menu backgrounds, and fonts made from the embedded typefaces.

#include "skins/SCLookAndFeel.h"
#include "skins/SCLookAndFeelBig.h"
#include "skins/SCLookAndFeelDigi.h"
#include "tests/plugin/SkinTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace skintest;

namespace
{
// One skin under test. name labels failures and saved images, make builds a fresh skin for each
// test, and drawsBubble says whether drawBubble should paint anything.
struct SkinCase
{
    const char* name;
    std::function<std::unique_ptr<juce::LookAndFeel_V4>()> make;
    bool drawsBubble;
};

// Only the band-knob skin leaves bubbles blank; every test here loops over all three skins.
const SkinCase skins[] = {
    { "filmstrip", [] { return std::make_unique<SCLookAndFeel>(); }, true },
    { "bandknob", [] { return std::make_unique<SCLookAndFeelBig>(); }, false },
    { "crossover", [] { return std::make_unique<SCLookAndFeelDigi>(); }, true },
};

// Supplies the two pure virtual members so a bubble can be constructed. The tests call drawBubble
// on the skin directly, so this content is never painted.
struct TestBubble : juce::BubbleComponent
{
    void getContentSize (int& w, int& h) override { w = h = 10; }
    void paintContent (juce::Graphics&, int, int) override {}
};

// Brightest red of the arrow zone of a box: the arrow is white over the dark fill.
int brightestArrowRed (const juce::Image& image)
{
    int brightest = 0;
    // Scans only the columns from width-30 to width-11 (90 to 109 for a 120 px box) on every row,
    // and keeps the largest red channel. The fill is 0x21 grey, so any brighter value comes from
    // the arrow.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = image.getWidth() - 30; x < image.getWidth() - 10; ++x)
            brightest = juce::jmax (brightest, (int) image.getPixelAt (x, y).getRed());
    return brightest;
}
} // namespace

TEST (SkinCommon, ComboBoxIsAFlatDarkBoxWithTheFrameworksArrow)
{
    for (const auto& skinCase : skins)
    {
        SCOPED_TRACE (skinCase.name);
        auto skin = skinCase.make();

        juce::Value value;
        // A combo box placed inside a ChoicePropertyComponent is expected to have square corners,
        // unlike the free-standing boxes.
        juce::ChoicePropertyComponent property (value, "choice", { "a", "b" }, { 0, 1 });
        juce::ComboBox inProperty, enabled, disabled;
        property.addAndMakeVisible (inProperty);
        disabled.setEnabled (false);

        struct Case { juce::ComboBox* box; const char* name; int arrowRed; bool squareCorners; };
        // White at 0.9 or 0.2 over 0x21: 0.9 x 255 + 0.1 x 33, 0.2 x 255 + 0.8 x 33.
        const Case cases[] = { { &enabled, "enabled", 233, false }, { &disabled, "disabled", 77, false },
                               { &inProperty, "in-property", 233, true } };

        for (const auto& c : cases)
        {
            c.box->setColour (juce::ComboBox::arrowColourId, juce::Colours::white);
            c.box->setColour (juce::ComboBox::outlineColourId, juce::Colours::red);       // never drawn
            c.box->setColour (juce::ComboBox::backgroundColourId, juce::Colours::green);  // never drawn
            c.box->setSize (120, 24);

            const auto drawn = drawInto (120, 24, [&] (juce::Graphics& g) {
                skin->drawComboBox (g, 120, 24, false, 0, 0, 0, 0, *c.box);
            });
            saveRender (drawn, juce::String (skinCase.name) + "-combobox-" + c.name);

            // Pixel 60,0 lies on the top edge, where an outline would go. Finding the fill colour
            // there shows that the fill runs right to the edge.
            EXPECT_EQ (drawn.getPixelAt (60, 0).getARGB(), 0xff212121u) << c.name << ": no outline on the edge";
            EXPECT_EQ (drawn.getPixelAt (10, 12).getARGB(), 0xff212121u) << c.name;
            // A rounded corner leaves pixel 0,0 partly transparent; inside a property component
            // that pixel must be fully covered.
            if (c.squareCorners)
                EXPECT_EQ (alphaAt (drawn, 0, 0), 255) << c.name;
            else
                EXPECT_LT (alphaAt (drawn, 0, 0), 250) << c.name << ": corner size 1";
            EXPECT_NEAR (brightestArrowRed (drawn), c.arrowRed, 4) << c.name;
        }
    }
}

TEST (SkinCommon, ComboBoxTextCoversTheWholeBoxInInterBold)
{
    for (const auto& skinCase : skins)
    {
        auto skin = skinCase.make();
        juce::ComboBox box;
        box.setLookAndFeel (skin.get());
        // The skin is attached before the bounds are set, so the resize that lays out the box's
        // label goes through the skin.
        box.setBounds (0, 0, 120, 24);

        // The combo box's first child is its text label; ASSERT stops this skin's checks if it is
        // not.
        auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
        ASSERT_NE (label, nullptr);
        // Width 120 is the whole box, so the label runs across the arrow area instead of stopping
        // before it.
        EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (1, 1, 120, 22)) << skinCase.name;
        EXPECT_EQ (label->getFont().getTypefaceName(), "Inter") << skinCase.name;
        EXPECT_FLOAT_EQ (label->getFont().getHeight(), 14.0f) << skinCase.name;
        box.setLookAndFeel (nullptr);
    }
}

TEST (SkinCommon, BubbleIsAFlatGreyBodyOrNothing)
{
    for (const auto& skinCase : skins)
    {
        auto skin = skinCase.make();
        TestBubble bubble;
        // The body lies well away from the tip at 5,5, so any pointer drawn towards the tip would
        // widen the ink bounds.
        const juce::Rectangle<float> body (20.0f, 20.0f, 60.0f, 30.0f);

        const auto drawn = drawInto (100, 60, [&] (juce::Graphics& g) {
            skin->drawBubble (g, bubble, { 5.0f, 5.0f }, body);
        });
        saveRender (drawn, juce::String (skinCase.name) + "-bubble");

        const auto ink = inkOf (drawn);
        if (skinCase.drawsBubble)
        {
            EXPECT_EQ (ink.bounds, body.toNearestInt()) << skinCase.name << ": no arrow towards the tip, no outline";
            // Opaque 0x61 grey at the centre and on the top edge shows a flat fill with no lighter
            // border line.
            EXPECT_EQ (drawn.getPixelAt (50, 35).getARGB(), 0xff616161u) << skinCase.name;
            EXPECT_EQ (drawn.getPixelAt (50, 20).getARGB(), 0xff616161u) << skinCase.name;
            EXPECT_LT (alphaAt (drawn, 20, 20), 255) << skinCase.name << ": rounded corner";
        }
        else
        {
            EXPECT_EQ (ink.count, 0) << skinCase.name;
        }

        // Popup menus are filled with the same opaque grey as the bubble body, reaching both
        // opposite corners, so there is no rounding or border.
        const auto menu = drawInto (40, 30, [&] (juce::Graphics& g) { skin->drawPopupMenuBackground (g, 40, 30); });
        EXPECT_EQ (menu.getPixelAt (0, 0).getARGB(), 0xff616161u) << skinCase.name;
        EXPECT_EQ (menu.getPixelAt (39, 29).getARGB(), 0xff616161u) << skinCase.name;
    }
}

TEST (SkinCommon, FontsComeFromTheEmbeddedTypefaces)
{
    for (const auto& skinCase : skins)
    {
        SCOPED_TRACE (skinCase.name);
        auto skin = skinCase.make();
        juce::Label label;
        // A serif italic 30 pt font, which the skin's label font must override completely.
        label.setFont (juce::Font ("Serif", 30.0f, juce::Font::italic));
        juce::TextButton button;
        juce::Slider slider;
        juce::ComboBox box;
        box.setSize (100, 40);

        // Any font asks for Inter Bold, whatever name and style it wants.
        const auto typeface = skin->getTypefaceForFont (juce::Font ("Courier", 12.0f, juce::Font::plain));
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), "Inter");
        EXPECT_EQ (typeface->getStyle(), "Bold");

        struct Case { const char* what; juce::Font font; const char* name; float height; };
        // Labels use Noto Sans Mono and everything else uses Inter. The text button font is 10 for
        // a 50 px button, and only the band-knob skin uses 16 for the slider pop-up.
        const Case cases[] = {
            { "label", skin->getLabelFont (label), "Noto Sans Mono", 14.0f },
            { "text button", skin->getTextButtonFont (button, 50), "Inter", 10.0f },
            { "alert", skin->getAlertWindowMessageFont(), "Inter", 14.0f },
            { "menu", skin->getPopupMenuFont(), "Inter", 14.0f },
            { "combo box", skin->getComboBoxFont (box), "Inter", 14.0f },
            { "slider pop-up", skin->getSliderPopupFont (slider), "Inter",
              dynamic_cast<SCLookAndFeelBig*> (skin.get()) != nullptr ? 16.0f : 14.0f },
        };

        for (const auto& c : cases)
        {
            EXPECT_EQ (c.font.getTypefaceName(), c.name) << c.what;
            EXPECT_FLOAT_EQ (c.font.getHeight(), c.height) << c.what;
        }

        // A font handed out earlier still draws after later calls replaced the skin's typeface.
        const auto early = skin->getLabelFont (label);
        for (int i = 0; i < 3; ++i)
        {
            skin->getLabelFont (label);
            skin->getTypefaceForFont ({});
        }
        const auto text = drawInto (80, 20, [&] (juce::Graphics& g) {
            g.setColour (juce::Colours::white);
            g.setFont (early);
            g.drawText ("Mono", 0, 0, 80, 20, juce::Justification::centred);
        });
        // More than 20 pixels at the higher threshold of 128 shows that real glyphs were drawn,
        // not just faint edges.
        EXPECT_GT (inkOf (text, 128).count, 20);
    }
}
