// The main window's documents as a person reaches them: Save Preset, Open Project
// and Save Project by their menu entries or command keys, the naming dialog, the
// replace and unsaved-changes questions, layer presets and presets picked from the
// preset folders, damaged files that must leave the open document alone with an
// alert, the built-in presets installed at start-up, and the first-run tour's
// bubbles.

#include "ProgramWindowTest.h"

#include "tests/support/BuildPaths.h"
#include "app/shell/ShellDocuments.h"
#include "app/shell/VelmoriaAppComponent.h"
#include "app/shell/ui/ShellCommandTarget.h"
#include "app/shell/ui/MainUserInterface.h"
#include "app/shell/ui/ShellCommands.h"
#include "core/formats/ContentBundle.h"
#include "core/raster/PackedArgb.h"
#include "core/store/ImagePersistence.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "panels/shell/ProgramShell.h"
#include "panels/wizards/SxPopupWizardController.h"
#include "panels/wizards/SxWizardCallOutBox.h"
#include "presets/browser/PresetContainer.h"
#include "presets/browser/PresetFolders.h"
#include "presets/tour/ProductTour.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/dialogs/SxNamingDialog.h"
#include "widgets/base/SxLabel.h"
#include "widgets/panels/SxMainMenuButton.h"
#include "widgets/tabs/SxMainTabController.h"

#include "tests/support/MainWindowSetup.h"
#include "tests/support/SmallCanvasApp.h"
#include "tests/support/MessagePump.h"
#include "tests/app/WindowCommands.h"
#include "tests/support/SuiteGui.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#if defined (VELMORIA_TEST_CONTENT_BUNDLE)

namespace
{
    // Keeps the message loop running while it waits, since dialogs, timers and animations here
    // advance through messages. The result has to be checked by the caller: false means the
    // condition did not come true within the limit, 20 seconds unless given.
    bool pumpUntil (std::function<bool()> condition, int timeoutMs = 20000)
    {
        return pumpMessagesUntil (condition, timeoutMs);
    }

    // Red rises from left to right and blue from top to bottom while green stays at the tint. The
    // scaling stays below 256: at w = 200 the last column gives 199 * 255 / 200 = 253. The tests
    // tell documents apart by width (200, 120 or 90), so a new photo that must be recognised needs
    // a width of its own.
    SxRef<SxImageRgbaBytes> makePhoto (int w, int h, uint8_t tint)
    {
        SxRef<SxImageRgbaBytes> photo = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                photo->setPixel (PackedArgb::fromArgb (255, (uint8_t) (x * 255 / w), tint, (uint8_t) (y * 255 / h)), x, y);
        return photo;
    }

    // Saves the layers into a property set and returns its XML, so that two states of the stack,
    // settings included, can be compared as plain strings.
    juce::String stackText (const LayerManager& stack)
    {
        SxPropertySet set;
        stack.saveLayers (set, nullptr);
        return set.createXml()->toString();
    }

    /** The questions and choosers, answered from a script and recorded. */
    struct ScriptedDialogs : PresetShell::Dialogs
    {
        std::deque<juce::File> files;             // next chooser answers (invalid = cancel)
        // With nothing queued, an OK/Cancel question is answered with Cancel (false).
        std::deque<bool> okCancel;
        // With nothing queued, a Yes/No/Cancel question is answered with Cancel, so a question a
        // test did not foresee stops the action that asked it.
        std::deque<Answer> yesNoCancel;
        juce::StringArray asked;                  // "title|text" of every question and chooser

        // The answer is delivered inside the call, before it returns. A test must therefore queue
        // its file before it runs the command, and can check the outcome of the choice straight
        // afterwards.
        void chooseFileToOpen (const juce::String& title, const juce::String& filter,
                               std::function<void (const juce::File&)> answer) override
        {
            asked.add (title + "|" + filter);
            answer (take (files, juce::File()));
        }
        // The suggested file is ignored; the queue alone decides where the save goes. It shares
        // that queue with the open chooser, so the files must be pushed in the order in which the
        // choosers will appear.
        void chooseFileToSave (const juce::String& title, const juce::String& filter, const juce::File&,
                               std::function<void (const juce::File&)> answer) override
        {
            asked.add (title + "|" + filter);
            answer (take (files, juce::File()));
        }
        void askOkCancel (const juce::String& title, const juce::String& text, std::function<void (bool)> answer) override
        {
            asked.add (title + "|" + text);
            answer (take (okCancel, false));
        }
        void askYesNoCancel (const juce::String& title, const juce::String& text, std::function<void (Answer)> answer) override
        {
            asked.add (title + "|" + text);
            answer (take (yesNoCancel, Answer::cancel));
        }
        // Takes the next scripted answer, or the fallback when the script has run out. The value
        // is copied before pop_front because front() returns a reference to the element about to
        // be destroyed.
        template <typename T> static T take (std::deque<T>& queue, T fallback)
        {
            if (queue.empty())
                return fallback;
            T value = queue.front();
            queue.pop_front();
            return value;
        }
    };

    /** The product's main component with the program's shell, built as the main
        window builds it, in a private application-data folder. */
    class MainWindowDocuments : public ProgramWindowTest
    {
    protected:
        MainWindowDocuments() : ProgramWindowTest ("windowdocs") {}

        // Borrowed pointer: the shell owns the object once setDialogs has taken it. It lasts no
        // longer than the component, and start() points it at a new script, so answers queued
        // before a restart are gone.
        ScriptedDialogs* dialogs = nullptr;

        // googletest runs this pair once around the whole suite, so what hold() takes outlives the
        // single tests and is given back after the last one.
        static void SetUpTestSuite()    { SuiteGui::hold(); }
        static void TearDownTestSuite() { SuiteGui::release(); }

        void SetUp() override
        {
            ProgramWindowTest::SetUp();
            // A skip raised in the base SetUp returns from that function alone, so it has to be
            // asked for here; otherwise start() would build the window in a test already marked as
            // skipped.
            if (IsSkipped())
                return;
            start();
        }

        /** A start of the program: the component, its settings (which install the
            built-in presets) and its interface. */
        void start()
        {
            // On a second start the old component goes first, so it is destroyed while the layer
            // prototypes still exist and two main components are not alive together.
            component.reset();
            clearLayerPrototypes();
            component = std::make_unique<SmallCanvasAppComponent>();
            buildMainWindow (*component);
            if (auto* s = shell())
            {
                // The raw pointer is kept before the move, because the unique_ptr is empty after
                // it. This must come after buildMainWindow, and before a command that could open a
                // real chooser.
                auto scripted = std::make_unique<ScriptedDialogs>();
                dialogs = scripted.get();
                s->setDialogs (std::move (scripted));
            }
        }

        // Gives null when the component's documents object is not a PresetShell. The cast is
        // repeated at each call, so the result stays right after start() has replaced the
        // component.
        PresetShell* shell() { return dynamic_cast<PresetShell*> (component->getShellDocuments()); }
        LayerManager& stack() { return *component->getLayerManager(); }

        // Hands the photo straight to the component, with no file behind it, and then enables the
        // controls itself. The 200 pixel width is what later checks look for when a saved project
        // has been reopened.
        void openPhoto (uint8_t tint = 90)
        {
            component->setPhoto (makePhoto (200, 150, tint));
            component->enableMainControls();
        }

        /** Performs the command as its menu entry does when it has one, else as its
            key or the command manager does. */
        bool run (int commandID)
        {
            if (windowcommands::hasMenuEntry (*component, commandID))
                return windowcommands::runFromMenu (*component, commandID);
            // Without a menu entry, the disabled flag is read here first, so a disabled command
            // gives false and is not invoked. The last argument of invoke asks for a synchronous
            // run: the command has been performed when this returns.
            juce::ApplicationCommandInfo info (commandID);
            component->getCommandTarget().getCommandInfo (commandID, info);
            if ((info.flags & juce::ApplicationCommandInfo::isDisabled) != 0)
                return false;
            return component->getCommandManager().invoke (juce::ApplicationCommandTarget::InvocationInfo (commandID), false);
        }

        /** Types the name into the naming dialog on show and clicks Ok once it has slid in. */
        void clickDone (const juce::String& name)
        {
            // The ASSERT macros leave this helper but not the test that called it, so after a
            // failure here the caller goes on to its own checks.
            SxNamingDialog* dialog = shell()->getCurrentNamingDialog();
            ASSERT_NE (dialog, nullptr);
            ASSERT_TRUE (pumpUntil ([&] { return ! dialog->animator.isAnimatingAny(); }));
            // The name is set and the button's handler called directly, with no mouse events. What
            // follows the click may still take messages to finish, so callers wait for the result.
            dialog->nameBox->setText (name);
            dialog->buttonClicked (dialog->doneButton);
        }

        /** Types the name into the naming dialog on show and clicks Ok; waits for the answer. */
        void answerNamingDialog (const juce::String& name, const juce::File& expected)
        {
            // The file's existence is the sign that the save has finished. This works for a name
            // not yet in the folder; for a file that is already there the wait would end at once
            // and prove nothing.
            clickDone (name);
            EXPECT_TRUE (pumpUntil ([&] { return expected.existsAsFile(); })) << expected.getFullPathName();
        }

        juce::File userFolder() { return PresetFolders::getCategoryFolder (PresetFolders::kUserCategory); }

        // Looks at direct children only and accepts either the name or the component ID. Null
        // means nothing of that name is on show, which the tour test uses to see that its
        // controller has gone.
        juce::Component* childNamed (const juce::String& name)
        {
            for (auto* child : component->getChildren())
                if (child->getName() == name || child->getComponentID() == name)
                    return child;
            return nullptr;
        }

        /** The ADJUST column shows the selected layer: its name in the heading, its
            pages in the tabs. */
        void expectAdjustColumnShowsTheSelectedLayer()
        {
            // The first layer of the stack does not count as a proper selection here. The tabs are
            // compared by layer pointer, so pages still bound to a layer of the replaced stack
            // would fail even if the heading text matched.
            Layer* selected = stack().getSelectedLayer();
            ASSERT_NE (selected, nullptr);
            ASSERT_NE (selected, stack().getLayers().front());
            const auto& ui = *component->getUserInterface();
            EXPECT_EQ (ui.adjustLabel->getText(), "ADJUST : " + selected->getDisplayName());
            EXPECT_EQ (ui.mainTabs->currentLayer, selected);
            EXPECT_FALSE (ui.mainTabs->getPages().empty());
        }

        // Returns whichever installed preset the search lists first, so tests must not rely on its
        // content. An empty File comes back when there is none, hence the existence check at the
        // caller.
        juce::File anyBuiltinPreset()
        {
            for (const auto& f : PresetFolders::getPresetRoot().findChildFiles (juce::File::findFiles, true, "*.pre"))
                if (f.getParentDirectory().getFileName() != PresetFolders::kUserCategory)
                    return f;
            return {};
        }
    };
}

// The cases form one story and depend on their order: the layer preset saved second is appended in
// the fourth, and the project saved in the fifth is opened in the sixth and rewritten in the
// seventh.
TEST_F (MainWindowDocuments, EachDocumentCommandOpensOrSavesTheRightFile)
{
    ASSERT_NE (shell(), nullptr);
    openPhoto();
    // Taken before the first case, to show later that applying a preset really changed the stack.
    const juce::String before = stackText (stack());
    const juce::File builtin = anyBuiltinPreset();
    ASSERT_TRUE (builtin.existsAsFile());

    // Save Preset is in the File menu and has its key; the project commands are in
    // no menu and run by the command manager.
    EXPECT_EQ (ShellCommands::getMenuItems (0, component->getProduct(), component->offersProductTips())[3], (int) ShellCommands::savePreset);
    for (int id : { (int) ShellCommands::savePreset, (int) ShellCommands::openProject, (int) ShellCommands::saveProject,
                    (int) ShellCommands::productTips })
        EXPECT_TRUE (component->getCommandTarget().isCommandActive (id)) << id;

    // The lambdas capture by reference and run in the loop below, not while the table is built, so
    // they see the state left by the earlier cases. An ASSERT inside one leaves that lambda only;
    // the check still runs after a failed act.
    struct Case
    {
        const char* what;
        std::function<void()> act;
        std::function<void()> check;
    };
    // The chooser is answered with "painting"; this is the name expected once the extension has
    // been added.
    const juce::File project = root.getChildFile ("painting.qvpp");
    const Case cases[] = {
        { "Save Preset writes the stack into the user folder",
          [&] { ASSERT_TRUE (run (ShellCommands::savePreset)); answerNamingDialog ("Sunset", userFolder().getChildFile ("Sunset.pre")); },
          [&] {
              // The stored count is one less than the number of layers in the stack: with four
              // layers the preset must say 3. The thumbnail is read by a separate call and must be
              // a valid image.
              const auto contents = PresetContainer::readFile (userFolder().getChildFile ("Sunset.pre"), PresetContainer::Reader::preset);
              ASSERT_TRUE (contents.ok);
              EXPECT_EQ (contents.form, PresetContainer::Form::current);
              EXPECT_EQ (contents.settings.getStoredCount ("LayerCount"), stack().getNumLayers() - 1);
              EXPECT_TRUE (PresetContainer::readThumbnailFile (userFolder().getChildFile ("Sunset.pre")).isValid());
          } },
        { "Save Layer Preset writes the selected layers as .prel",
          [&] {
              stack().selectLayer (stack().getLayers().back(), true);
              shell()->openSaveLayerPresetDialog();
              answerNamingDialog ("Glow", userFolder().getChildFile ("Glow.prel"));
          },
          [&] { EXPECT_TRUE (PresetContainer::readFile (userFolder().getChildFile ("Glow.prel"), PresetContainer::Reader::layerPreset).ok); } },
        { "a preset picked from its folder replaces the stack",
          [&] { shell()->applyPresetFile (builtin); },
          [&] {
              // The reverse of the saving check: a preset that stores 3 layers must leave four in
              // the stack. It also has to differ from the starting stack, or a pick that did
              // nothing could pass.
              const auto contents = PresetContainer::readFile (builtin, PresetContainer::Reader::preset);
              EXPECT_EQ (stack().getNumLayers() - 1, contents.settings.getStoredCount ("LayerCount"));
              EXPECT_NE (stackText (stack()), before);
              expectAdjustColumnShowsTheSelectedLayer();
          } },
        { "a layer preset picked is appended",
          [&] { shell()->applyPresetFile (userFolder().getChildFile ("Glow.prel")); },
          [&] {
              // The previous case left exactly the built-in preset's layers, so a higher count
              // than that file stores shows that the layer preset was added and did not replace
              // them.
              EXPECT_GT (stack().getNumLayers() - 1, PresetContainer::readFile (builtin, PresetContainer::Reader::preset).settings.getStoredCount ("LayerCount"));
              expectAdjustColumnShowsTheSelectedLayer();
          } },
        { "Save Project asks where, then writes the project with the extension added",
          [&] { dialogs->files.push_back (root.getChildFile ("painting")); ASSERT_TRUE (run (ShellCommands::saveProject)); },
          [&] {
              // The recorded entry is the title and the filter joined by a bar. The flag checked
              // next must be true after a save; the unsaved-changes test sets it to false to bring
              // up the question.
              EXPECT_TRUE (project.existsAsFile());
              EXPECT_TRUE (dialogs->asked.contains ("Save Project Location|*.qvpp;"));
              EXPECT_TRUE (component->getSettings()->getBoolValue ("freshProject", false));
          } },
        { "Open Project rebuilds the document from the chosen project",
          [&] {
              // A 90 pixel photo takes the place of the saved one, so the width of 200 found
              // afterwards can only come from the project file.
              component->setPhoto (makePhoto (90, 90, 10));   // another document in between
              // Marks the document as saved. Otherwise the unsaved-changes question could appear,
              // and with no answer queued it would be cancelled and the project would stay closed.
              component->getSettings()->setValue ("freshProject", true);
              dialogs->files.push_back (project);
              ASSERT_TRUE (run (ShellCommands::openProject));
          },
          [&] {
              EXPECT_EQ (component->getOriginalImage()->width, 200);
              EXPECT_TRUE (dialogs->asked.contains ("Image Selection|*qvpp;"));
              // The project is now the document's own path, which is what lets the next case save
              // without asking for a place.
              EXPECT_EQ (component->getSettings()->getValue ("ImagePath"), project.getFullPathName());
              expectAdjustColumnShowsTheSelectedLayer();
          } },
        { "Save Project of a document opened from a project writes it in place",
          [&] { project.setLastModificationTime (juce::Time (2001, 1, 1, 0, 0)); dialogs->asked.clear(); ASSERT_TRUE (run (ShellCommands::saveProject)); },
          [&] {
              // No chooser may have been opened. The file's time was set back to 2001 beforehand,
              // so a later year proves that it was written again, however fast the test runs.
              EXPECT_TRUE (dialogs->asked.isEmpty());
              EXPECT_GT (project.getLastModificationTime().getYear(), 2001);
          } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.act();
        c.check();
    }
}

// Covers the answers to both questions in turn. The record of questions is cleared between the two
// parts, so index 0 refers to the first question of the part being checked.
TEST_F (MainWindowDocuments, QuestionsBeforeReplacingAPresetOrLeavingUnsavedChanges)
{
    openPhoto();
    const juce::File layerPreset = userFolder().getChildFile ("Sunset.prel");
    stack().selectLayer (stack().getLayers().back(), true);
    shell()->openSaveLayerPresetDialog();
    answerNamingDialog ("Sunset", layerPreset);

    // A whole-stack preset of a layer preset's name asks first; Cancel keeps it.
    dialogs->okCancel.push_back (false);
    ASSERT_TRUE (run (ShellCommands::savePreset));
    clickDone ("Sunset");
    // The question comes some time after the click, so the test waits for it to be recorded.
    // Checking the files at once could pass merely because nothing had happened yet.
    EXPECT_TRUE (pumpUntil ([&] { return dialogs->asked.size() == 1; }));
    EXPECT_EQ (dialogs->asked[0], "Replace Preset?|You already have a preset named \"Sunset\". Would you like to replace it?");
    EXPECT_TRUE (layerPreset.existsAsFile());
    EXPECT_FALSE (userFolder().getChildFile ("Sunset.pre").existsAsFile());

    // OK replaces it: one name, one kind.
    dialogs->okCancel.push_back (true);
    ASSERT_TRUE (run (ShellCommands::savePreset));
    answerNamingDialog ("Sunset", userFolder().getChildFile ("Sunset.pre"));
    EXPECT_FALSE (layerPreset.existsAsFile());

    // Unsaved changes: Cancel opens nothing, No opens the project as it is.
    const juce::File project = root.getChildFile ("first.qvpp");
    dialogs->files.push_back (project);
    ASSERT_TRUE (run (ShellCommands::saveProject));
    ASSERT_TRUE (project.existsAsFile());
    // Sets up an unsaved photo document: another photo, the flag at false and a path that is no
    // project. Its width of 120 against the project's 200 shows which document is open after each
    // answer.
    component->setPhoto (makePhoto (120, 80, 200));
    component->getSettings()->setValue ("freshProject", false);
    component->getSettings()->setValue ("ImagePath", root.getChildFile ("photo.jpg").getFullPathName());
    dialogs->asked.clear();
    dialogs->yesNoCancel.push_back (PresetShell::Dialogs::Answer::cancel);
    shell()->openProjectFile (project);
    EXPECT_EQ (dialogs->asked[0], "Save Project?|You have unsaved changes. Would you like to save?");
    EXPECT_EQ (component->getOriginalImage()->width, 120);
    dialogs->yesNoCancel.push_back (PresetShell::Dialogs::Answer::no);
    shell()->openProjectFile (project);
    EXPECT_EQ (component->getOriginalImage()->width, 200);

    // Yes on a photo document asks where to save it, saves, then opens the project.
    component->setPhoto (makePhoto (120, 80, 200));
    component->getSettings()->setValue ("freshProject", false);
    component->getSettings()->setValue ("ImagePath", root.getChildFile ("photo.jpg").getFullPathName());
    // The extension is given in capitals while the file is looked for as "second.qvpp": the
    // extension must be recognised whatever its case and written in lower case, not added a second
    // time.
    const juce::File saved = root.getChildFile ("second.QVPP");
    dialogs->yesNoCancel.push_back (PresetShell::Dialogs::Answer::yes);
    dialogs->files.push_back (saved);
    shell()->openProjectFile (project);
    EXPECT_TRUE (root.getChildFile ("second.qvpp").existsAsFile());
    EXPECT_EQ (component->getOriginalImage()->width, 200);
    // The open document is the 200 pixel one by now, so the proof lies in the saved file: its
    // stored original must be 120 pixels wide. Had the project been opened before the save, 200
    // would be found here.
    const auto second = PresetContainer::readFile (root.getChildFile ("second.qvpp"), PresetContainer::Reader::project);
    SxRef<SxImageRgbaBytes> kept = sxAdopt (ImagePersistence::loadRgbaFromPropertySet (second.settings, "ORIG_IMAGE", false));
    ASSERT_NE (kept, nullptr);
    EXPECT_EQ (kept->width, 120) << "the photo document was saved before the project opened";
}

// Good files are saved first and the damaged ones are made from their bytes. As a refused file
// must change nothing, each case starts from the same document and the order of the cases does not
// matter.
TEST_F (MainWindowDocuments, DamagedFilesLeaveTheOpenDocumentAloneAndSaySo)
{
    openPhoto();
    const juce::File preset = userFolder().getChildFile ("Good.pre");
    ASSERT_TRUE (run (ShellCommands::savePreset));
    answerNamingDialog ("Good", preset);
    const juce::File project = root.getChildFile ("good.qvpp");
    dialogs->files.push_back (project);
    ASSERT_TRUE (run (ShellCommands::saveProject));
    ASSERT_TRUE (project.existsAsFile());

    juce::MemoryBlock presetBytes, projectBytes;
    ASSERT_TRUE (preset.loadFileAsData (presetBytes));
    ASSERT_TRUE (project.loadFileAsData (projectBytes));
    // Copies the first bytes into a new block. The size must not exceed the source, since the
    // constructor reads that many bytes from it.
    const auto cut = [] (const juce::MemoryBlock& bytes, size_t size) { return juce::MemoryBlock (bytes.getData(), size); };
    juce::MemoryBlock hugeCount (presetBytes);
    // Works on a copy, so the truncated cases still cut from good bytes. Read as a little-endian
    // 32-bit integer, ff ff ff 7f is 2147483647, the largest signed value; it sits right behind
    // the 12 bytes that the header-only cases keep.
    hugeCount[12] = (char) 0xff; hugeCount[13] = (char) 0xff; hugeCount[14] = (char) 0xff; hugeCount[15] = (char) 0x7f;
    juce::MemoryBlock unknownLayer;
    {
        // A well-formed container whose single layer names a class that does not exist, so reading
        // succeeds and the failure comes from the content. It holds no photo either, which is why
        // it also serves as the project without one.
        SxPropertySet set;
        set.setValue ("LayerCount", 1);
        set.setValue ("ClassName1", "NoSuchLayer");
        set.setValue ("EffectDictionary1", "<dict/>");
        unknownLayer = PresetContainer::encode (set, {}, false);
    }

    struct Case { const char* name; bool isProject; juce::MemoryBlock bytes; const char* alertName; };
    // The garbage block is 9 bytes: the escape \x02 ends at the "g", which is no hex digit,
    // leaving two bytes and the seven letters.
    const Case cases[] = {
        { "truncated.pre",    false, cut (presetBytes, 40),                  "PresetUnreadable" },
        { "header-only.pre",  false, cut (presetBytes, 12),                  "PresetUnreadable" },
        { "huge-count.pre",   false, hugeCount,                              "PresetUnreadable" },
        { "garbage.pre",      false, juce::MemoryBlock ("\x01\x02garbage", 9), "PresetUnreadable" },
        { "unknown.pre",      false, unknownLayer,                           "PresetUnreadable" },
        { "truncated.qvpp",   true,  cut (projectBytes, projectBytes.getSize() / 2), "ProjectUnreadable" },
        { "header-only.qvpp", true,  cut (projectBytes, 12),                 "ProjectUnreadable" },
        { "empty.qvpp",       true,  juce::MemoryBlock(),                    "ProjectUnreadable" },
        { "no-photo.qvpp",    true,  unknownLayer,                           "ProjectUnreadable" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        const juce::File file = root.getChildFile (c.name);
        // An empty file needs create(), because replaceWithData with no bytes deletes the file and
        // the case would then test a missing one.
        ASSERT_TRUE (c.bytes.isEmpty() ? file.create().wasOk() : file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        const juce::String stackBefore = stackText (stack());
        // Kept as a pointer, so the later comparison asks for the very same image object; a photo
        // reloaded with equal pixels would not pass.
        SxImageRgbaBytes* photoBefore = component->getOriginalImage();
        const juce::String pathBefore = component->getSettings()->getValue ("ImagePath");

        // Projects take the whole way through the command and the chooser, while presets are
        // applied directly. The project was saved just before, so no unsaved-changes question is
        // expected and none is scripted.
        if (c.isProject)
        {
            dialogs->files.push_back (file);
            ASSERT_TRUE (run (ShellCommands::openProject));
        }
        else
            shell()->applyPresetFile (file);

        EXPECT_EQ (stackText (stack()), stackBefore);
        EXPECT_EQ (component->getOriginalImage(), photoBefore);
        EXPECT_EQ (component->getSettings()->getValue ("ImagePath"), pathBefore);
        juce::Component* alert = childNamed (c.alertName);
        ASSERT_NE (alert, nullptr) << dialogs->asked.joinIntoString ("\n") << shell()->getLastAlertMessage();
        EXPECT_TRUE (shell()->getLastAlertMessage().contains (c.name)) << shell()->getLastAlertMessage();
        // The overlay is ended while the alert still exists, then the alert is deleted, as a JUCE
        // parent does not own its children. Several cases share an alert name, so one left behind
        // would be found by the next case and hide a missing alert.
        component->endModalOverlay (alert);
        delete alert;
    }
}

TEST_F (MainWindowDocuments, BuiltinPresetsAreInstalledAtStartUpAndNeverOverUsersFiles)
{
    // Every category but "User Presets" holds its bundle group's presets.
    int bundled = 0;
    for (const auto& category : PresetFolders::getCategoryNames())
    {
        const juce::File folder = PresetFolders::getCategoryFolder (category);
        EXPECT_TRUE (folder.isDirectory()) << category;
        const int files = folder.getNumberOfChildFiles (juce::File::findFiles, "*.pre");
        if (category == PresetFolders::kUserCategory)
            EXPECT_EQ (files, 0);
        else
        {
            // The bundle group may list names of other kinds, so only those ending in .pre are
            // counted, without regard to case.
            int entries = 0;
            for (const auto& name : ContentBundle::listBundleImageNames (category, true))
                entries += name.endsWithIgnoreCase (".pre") ? 1 : 0;
            EXPECT_EQ (files, entries) << category;
            bundled += entries;
        }
    }
    // Keeps the comparisons above from passing on nothing: with an empty bundle and empty folders
    // they would all read 0 equals 0.
    EXPECT_GT (bundled, 0);

    // A user's edit stays over the next start; an emptied or deleted file comes back.
    const auto installed = PresetFolders::getPresetRoot().findChildFiles (juce::File::findFiles, true, "*.pre");
    // The user folder was found empty, so these are all installed presets. The list holds paths,
    // which stay usable after a file has been emptied or deleted and through the restart.
    ASSERT_GE (installed.size(), 3);
    installed[0].replaceWithText ("my own");
    installed[1].replaceWithText ("");
    installed[2].deleteFile();
    start();
    EXPECT_EQ (installed[0].loadFileAsString(), "my own");
    // More than 12 bytes, the length at which the damaged-files test calls a preset unreadable, so
    // a bare header would not count as restored.
    EXPECT_GT (installed[1].getSize(), 12);
    EXPECT_TRUE (installed[2].existsAsFile());
    // The emptied and the deleted file make two; the edited one must not be counted as installed.
    EXPECT_EQ (shell()->getLastInstallReport().installed, 2);
}

TEST_F (MainWindowDocuments, TheTourShowsItsBubblesOnceAndProductTipsShowsThemAgain)
{
    auto* s = shell();
    s->startUpCompleted();   // as the window's start-up completion does
    // Without a photo: one bubble inviting to open one, pointing at Get Photo.
    ASSERT_TRUE (pumpUntil ([&] { return childNamed ("SxPopupWizardController") != nullptr; }));
    auto* controller = dynamic_cast<SxPopupWizardController*> (childNamed ("SxPopupWizardController"));
    ASSERT_NE (controller, nullptr);
    EXPECT_EQ (controller->getNumSteps(), 1);
    ASSERT_NE (controller->getCurrentBubble(), nullptr);
    EXPECT_TRUE (controller->getCurrentBubble()->isCurrentlyModal());
    // A component's bounds are relative to its parent, so the button's parent is the source of the
    // conversion. The result is in the main component's coordinates, the same as the bubble's.
    const auto getPhoto = component->getLocalArea (component->getUserInterface()->getPhotoButton->getParentComponent(),
                                                   component->getUserInterface()->getPhotoButton->getBounds());
    EXPECT_GT (controller->getCurrentBubble()->getBounds().getCentreY(), getPhoto.getBottom()) << "a vertical bubble under a top-bar button";
    controller->getCurrentBubble()->dismissBox();
    EXPECT_TRUE (pumpUntil ([&] { return childNamed ("SxPopupWizardController") == nullptr; }));
    // The default is true, so a missing entry fails: closing the bubble must have stored false,
    // which marks this tour as seen.
    EXPECT_FALSE (component->getSettings()->getBoolValue (ProductTour::getSettingName (ProductTour::Kind::loadPhoto), true));

    // Seen tours don't come back by themselves; Product Tips forces the painting tour.
    openPhoto();
    component->getSettings()->setValue (ProductTour::getSettingName (ProductTour::Kind::painting), false);
    s->scheduleProductTour (false);
    // There is no event to wait for when nothing should happen, so the loop runs for a fixed time
    // and the absence is checked afterwards.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1200);
    EXPECT_EQ (childNamed ("SxPopupWizardController"), nullptr);

    ASSERT_TRUE (run (ShellCommands::productTips));
    ASSERT_TRUE (pumpUntil ([&] { return childNamed ("SxPopupWizardController") != nullptr; }));
    controller = dynamic_cast<SxPopupWizardController*> (childNamed ("SxPopupWizardController"));
    ASSERT_NE (controller, nullptr);
    EXPECT_EQ (controller->getNumSteps(), 9);
    EXPECT_TRUE (component->getUserInterface()->isPanelOpen()) << "the painting tour opens the effect panel";
    // The controller goes away by itself after the last bubble. The safe pointer turns null then,
    // while the plain pointer would be left dangling.
    juce::Component::SafePointer<juce::Component> watch (controller);
    for (int step = 0; step < 9; ++step)
    {
        // The order of the conditions matters: the safe pointer is tested before the controller is
        // used. The bubble is fetched anew for each step, as the previous one has been dismissed.
        ASSERT_TRUE (pumpUntil ([&] { return watch != nullptr && controller->getCurrentBubble() != nullptr
                                              && controller->getCurrentStep() == step; }, 3000)) << step;
        auto* bubble = controller->getCurrentBubble();
        EXPECT_TRUE (component->getLocalBounds().contains (bubble->getBounds())) << step;
        // The text is the first child of the bubble's first child. Steps count from 0 and the text
        // from 1, so step 0 must read "1 / 9" and step 8 "9 / 9".
        auto* label = dynamic_cast<juce::Label*> (bubble->getChildComponent (0)->getChildComponent (0));
        ASSERT_NE (label, nullptr);
        EXPECT_TRUE (label->getText().startsWith (juce::String (step + 1) + " / 9")) << label->getText();
        bubble->dismissBox();
        // Checked with no messages pumped in between: the dismissal itself must not move on to the
        // next step.
        EXPECT_FALSE (watch != nullptr && controller->getCurrentStep() == step + 1) << "the next bubble waits 300 ms";
    }
    // After the ninth bubble there is no further step to wait for; the end of the tour shows in
    // the controller being deleted.
    EXPECT_TRUE (pumpUntil ([&] { return watch == nullptr; }));
    EXPECT_TRUE (component->areControlsEnabled()) << "the last bubble ends the modal overlay";
}

#endif
