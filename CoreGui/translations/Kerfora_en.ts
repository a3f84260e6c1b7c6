<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name></name>
    <message>
        <location filename="../ui/mainwindow/MainWindowStatus.cpp" line="516"/>
        <source>Your device is configured as %1%3 x %2%3 
but the controller reported %4%3 x %5%3.

You may have connected to the wrong machine.

It must be configured correctly for jogging to work safely.

If you ignore this check, you won&apos;t be prompted again.
However the software then cannot be held responsible 
for any machine crashes that may happen.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStatus.cpp" line="525"/>
        <source>Machine Size Mismatch</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AdjustImageDialog</name>
    <message>
        <location filename="../ui/image/AdjustImageDialog.cpp" line="120"/>
        <source>3D Sliced</source>
        <comment>image sliced into planes</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/AdjustImageDialog.cpp" line="122"/>
        <source>Dot Mode</source>
        <comment>per-pixel dot firing</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/AdjustImageDialog.cpp" line="217"/>
        <source>Linked to: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/AdjustImageDialogPresets.cpp" line="63"/>
        <source>The file does not hold image presets.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/AdjustImageDialogPresets.cpp" line="67"/>
        <source>Error loading presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/AdjustImageDialogPresets.cpp" line="68"/>
        <source>The image presets in %1 could not be read:
%2

No user presets are listed. The file is left as it is; saving a preset keeps it as %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/AdjustImageDialogPresets.cpp" line="85"/>
        <source>-----Built-In Presets-----</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/AdjustImageDialogPresets.cpp" line="88"/>
        <source>-------User Presets-------</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/AdjustImageDialogPresets.cpp" line="108"/>
        <source>Error saving presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/AdjustImageDialogPresets.cpp" line="109"/>
        <source>The image presets could not be saved to %1:
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/AdjustImageDialogPresets.cpp" line="220"/>
        <source> (copy)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/AdjustImageDialogPresets.cpp" line="259"/>
        <source>Delete Image Preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/AdjustImageDialogPresets.cpp" line="259"/>
        <source>Are you sure you want to delete the preset &quot;%1&quot;?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/AdjustImageDialogPresets.cpp" line="278"/>
        <source>%1 Image Presets (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/AdjustImageDialogPresets.cpp" line="293"/>
        <source>Export Image Presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/AdjustImageDialogPresets.cpp" line="312"/>
        <source>Error exporting presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/AdjustImageDialogPresets.cpp" line="317"/>
        <source>Import Image Presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/AdjustImageDialogPresets.cpp" line="326"/>
        <source>Error importing presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/AdjustImageDialogPresets.cpp" line="332"/>
        <source>Image preset import data is invalid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/AdjustImageDialogPresets.cpp" line="337"/>
        <source>No data found in preset import file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/AdjustImageDialogPreview.cpp" line="86"/>
        <source>Out of memory. Try decreasing the line interval or image size.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="108"/>
        <source>Adjust Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="133"/>
        <source>Invert Display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="134"/>
        <source>Show output preview using black background and white lines
to show expected result on slate, white tile painted black, and similar.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="144"/>
        <source>Reset All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="145"/>
        <source>Presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="149"/>
        <source>Save current values as preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="151"/>
        <source>Delete currently selected preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="153"/>
        <source>Export preset(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="155"/>
        <source>Import preset(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="169"/>
        <source>Unlink</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="179"/>
        <source>Layer Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="181"/>
        <source>Image Mode:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="184"/>
        <source>Threshold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="184"/>
        <source>Ordered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="185"/>
        <source>Atkinson</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="185"/>
        <source>Dither</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="186"/>
        <source>Stucki</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="186"/>
        <source>Jarvis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="187"/>
        <source>Newsprint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="187"/>
        <source>Halftone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="188"/>
        <source>Sketch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="188"/>
        <source>Grayscale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="192"/>
        <source>Negative Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="193"/>
        <source>Invert or negate the image. Useful for engraving acrylic, mirrors, or dark surfaces</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="195"/>
        <source>Cells per inch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="197"/>
        <source>Number of halftone shading dots to compute per inch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="200"/>
        <source>Halftone angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="202"/>
        <source>Angle of halftone shading pattern</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="205"/>
        <source>Line Interval (mm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="207"/>
        <source>Spacing between sucessive lines emitted by the laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="210"/>
        <source>DPI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="212"/>
        <source>How many horizontal dots to cut per inch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="229"/>
        <source>Image Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="231"/>
        <source>Contrast:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="235"/>
        <source>Brightness:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="239"/>
        <source>Gamma:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="243"/>
        <source>Gamma curve value, for mid-tone brightness.  1.0 is normal.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="247"/>
        <source>Enhance Radius:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/Ui_AdjustImageDialog.cpp" line="250"/>
        <source>Enhance Amount:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AlignToolsHelper</name>
    <message>
        <location filename="../ui/dialogs/AlignToolsHelper.cpp" line="48"/>
        <source>Align Tools Helper</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/AlignToolsHelper.cpp" line="63"/>
        <source>Align Top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/AlignToolsHelper.cpp" line="64"/>
        <source>Align selected objects along top edges</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/AlignToolsHelper.cpp" line="65"/>
        <location filename="../ui/dialogs/AlignToolsHelper.cpp" line="71"/>
        <source>Align Centers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/AlignToolsHelper.cpp" line="66"/>
        <source>Align selected objects along their vertical centers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/AlignToolsHelper.cpp" line="67"/>
        <source>Align Bottom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/AlignToolsHelper.cpp" line="68"/>
        <source>Align selected objects along bottom edges</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/AlignToolsHelper.cpp" line="69"/>
        <source>Align Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/AlignToolsHelper.cpp" line="70"/>
        <source>Align selected objects along left edges</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/AlignToolsHelper.cpp" line="72"/>
        <source>Align selected objects along their horizontal centers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/AlignToolsHelper.cpp" line="73"/>
        <source>Align Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/AlignToolsHelper.cpp" line="74"/>
        <source>Align selected objects along right edges</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/AlignToolsHelper.cpp" line="101"/>
        <source>Align both vertical and horizontal centers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/AlignToolsHelper.cpp" line="103"/>
        <source>Align Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/AlignToolsHelper.cpp" line="111"/>
        <source>Hover or click a button to see how the alignment changes.
The last item selected will be the one the others align to.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AppPrefs</name>
    <message>
        <location filename="../ui/prefs/AppPrefs.cpp" line="17"/>
        <source>System Theme</source>
        <comment>Match Operating System color theme / palette</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/AppPrefsDevices.cpp" line="187"/>
        <source>the file is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/AppPrefsDevices.cpp" line="192"/>
        <source>it is not a device profile (%1 at byte %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/AppPrefsDevices.cpp" line="198"/>
        <source>it holds no device this program knows</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ArtBrowser</name>
    <message>
        <location filename="../ui/art/ArtBrowser.cpp" line="138"/>
        <source>nothing; the library is left out of the Art Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtBrowser.cpp" line="190"/>
        <source>Create new Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtBrowser.cpp" line="190"/>
        <location filename="../ui/art/ArtBrowser.cpp" line="209"/>
        <source>Art Library Files (*.kfart)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtBrowser.cpp" line="209"/>
        <source>Open Art Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtBrowser.cpp" line="231"/>
        <source>Art library partly read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtBrowser.cpp" line="231"/>
        <source>Art library not opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtBrowser.cpp" line="232"/>
        <source>The art library %1 was opened:
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtBrowser.cpp" line="232"/>
        <source>The art library %1 could not be opened:
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtBrowser.cpp" line="272"/>
        <location filename="../ui/art/ArtBrowser.cpp" line="462"/>
        <source>Could not update library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtBrowser.cpp" line="273"/>
        <source>The art library %1 could not be written:
%2

Its changes are kept here and will be written with the next change.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtBrowser.cpp" line="307"/>
        <source>%0 - %1 x %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtBrowser.cpp" line="329"/>
        <source>%1 x %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtBrowser.cpp" line="346"/>
        <source>%1 - %2%4 x %3%4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtBrowser.cpp" line="442"/>
        <location filename="../ui/art/ArtBrowser.cpp" line="565"/>
        <source>Enter a name for your graphic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtBrowser.cpp" line="442"/>
        <location filename="../ui/art/ArtBrowser.cpp" line="565"/>
        <source>Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtBrowser.cpp" line="448"/>
        <source>Entry already exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtBrowser.cpp" line="449"/>
        <source>A graphic with this name already exists - would you like to replace it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtBrowser.cpp" line="462"/>
        <source>The selected shapes could not be added to your Art Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtBrowser.cpp" line="473"/>
        <source>Import Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtBrowser.cpp" line="500"/>
        <source>Importing %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtBrowser.cpp" line="536"/>
        <source>Are you sure you want to delete &apos;%1&apos; from the library?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtBrowser.cpp" line="538"/>
        <source>Are you sure you want to delete the selected graphics from the library?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtBrowser.cpp" line="541"/>
        <source>Delete Graphic?</source>
        <comment>window title for deleting a graphic from the library</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtBrowser.cpp" line="585"/>
        <source>Add Selection to Library</source>
        <comment>Add the selected graphics to the library</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtBrowser.cpp" line="587"/>
        <source>Rename</source>
        <comment>rename graphic in the library</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtBrowser.cpp" line="590"/>
        <source>Delete</source>
        <comment>delete a graphic from the library</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/Ui_ArtBrowser.cpp" line="158"/>
        <location filename="../ui/art/Ui_ArtBrowser.cpp" line="161"/>
        <source>Art Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/Ui_ArtBrowser.cpp" line="159"/>
        <source>Search...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/Ui_ArtBrowser.cpp" line="160"/>
        <source>Icon Size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/Ui_ArtBrowser.cpp" line="162"/>
        <source>New</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/Ui_ArtBrowser.cpp" line="163"/>
        <source>Load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/Ui_ArtBrowser.cpp" line="164"/>
        <source>Unload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/Ui_ArtBrowser.cpp" line="165"/>
        <source>Graphic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/Ui_ArtBrowser.cpp" line="166"/>
        <source>Add Graphic to Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/Ui_ArtBrowser.cpp" line="167"/>
        <source>Import</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/Ui_ArtBrowser.cpp" line="168"/>
        <source>Import Graphic from Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/Ui_ArtBrowser.cpp" line="169"/>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ArtFileReader</name>
    <message>
        <location filename="../document/art/ArtFileReader.cpp" line="40"/>
        <source>it could not be opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/art/ArtFileReader.cpp" line="51"/>
        <source>it has no art library header</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/art/ArtFileReader.cpp" line="60"/>
        <source>its index of %1 records at byte %2 does not fit in its %3 bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/art/ArtFileReader.cpp" line="69"/>
        <source>its index claims %1 records, more than the %2 read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/art/ArtFileReader.cpp" line="76"/>
        <source>its index could not be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <location filename="../document/art/ArtFileReader.cpp" line="93"/>
        <source>%n graphic(s) left out: their blocks lie outside the file</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ArtLibrary</name>
    <message>
        <location filename="../ui/art/ArtLibrary.cpp" line="324"/>
        <source>Name already in use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtLibrary.cpp" line="325"/>
        <source>That name is already in use.
Would you like to skip this file, rename it, or replace the existing one?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtLibrary.cpp" line="327"/>
        <source>Skip</source>
        <comment>skip importing this file</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtLibrary.cpp" line="327"/>
        <source>Rename</source>
        <comment>Rename the file being imported</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtLibrary.cpp" line="328"/>
        <source>Replace</source>
        <comment>Replace the existing file</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtLibrary.cpp" line="332"/>
        <source>Enter new name</source>
        <comment>enter a new name for the file being imported</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/art/ArtLibrary.cpp" line="333"/>
        <source>Name:</source>
        <comment>name prompt for the text entry box</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BackupBrowser</name>
    <message>
        <location filename="../ui/prefs/BackupBrowser.cpp" line="26"/>
        <source>Load</source>
        <comment>load file button</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/BackupBrowser.cpp" line="33"/>
        <source>&lt;br/&gt;&lt;br/&gt;&lt;br/&gt;&lt;center&gt;&lt;b&gt;No valid backups found.&lt;/b&gt;&lt;/center&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/BackupBrowser.cpp" line="36"/>
        <source>&lt;br/&gt;&lt;br/&gt;&lt;br/&gt;&lt;center&gt;&lt;b&gt;Select any item to the left to view details.&lt;/b&gt;&lt;/center&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/BackupBrowser.cpp" line="41"/>
        <source>Copy Backup Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/BackupBrowser.cpp" line="42"/>
        <location filename="../ui/prefs/BackupBrowser.cpp" line="111"/>
        <source>Copy Backup Content</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/BackupBrowser.cpp" line="112"/>
        <source>The backup could not be copied:
%1

Reason: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/Ui_BackupBrowser.h" line="62"/>
        <source>Load Preferences Backup</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BackupHandler</name>
    <message>
        <location filename="../ui/prefs/BackupHandler.cpp" line="32"/>
        <source>&lt;b&gt;Backup Created:&lt;/b&gt; %1

</source>
        <comment>format string for showing time &amp; date a backup was created, with %1 being the substituted date/time</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/BackupHandler.cpp" line="44"/>
        <location filename="../ui/prefs/BackupHandler.cpp" line="94"/>
        <source>Not read: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/BackupHandler.cpp" line="46"/>
        <source>The file is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/BackupHandler.cpp" line="101"/>
        <source>No configured devices found.

</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/BackupHandler.cpp" line="104"/>
        <source>&lt;h2&gt;Devices:&lt;/h2&gt;

&lt;ul&gt;
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/BackupHandler.cpp" line="116"/>
        <source>Load Preferences Backup</source>
        <comment>load a preferences backup file</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/BackupHandler.cpp" line="151"/>
        <source>&lt;h2&gt;Settings:&lt;/h2&gt;

&lt;ul&gt;
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/BackupHandler.cpp" line="168"/>
        <source>Load Machine Settings Backup</source>
        <comment>load a machine settings backup file</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BarCodeTool</name>
    <message>
        <location filename="../ui/tools/BarCodeTool.cpp" line="34"/>
        <source>Click and drag to create and size a new bar code</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BarCodeType</name>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="72"/>
        <source>Extra Data Spacing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="73"/>
        <source>Error Correction Level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="90"/>
        <source>Low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="91"/>
        <source>Medium</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="92"/>
        <source>High</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="93"/>
        <source>Very High</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="108"/>
        <source>2 of 5</source>
        <extracomment>Do not translate</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="110"/>
        <source>2 of 5 IATA</source>
        <extracomment>Do not translate</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="112"/>
        <source>2 of 5 Industrial</source>
        <extracomment>Do not translate</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="114"/>
        <source>Plessey</source>
        <extracomment>Do not translate</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="116"/>
        <source>Code 39</source>
        <extracomment>Code as in barcode</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="118"/>
        <source>VIN</source>
        <extracomment>Do not translate</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="120"/>
        <source>Code 93</source>
        <extracomment>Code as in barcode</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="122"/>
        <source>Code 128</source>
        <extracomment>Code as in barcode</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="124"/>
        <source>Code 128 GS1</source>
        <extracomment>Code as in barcode</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="127"/>
        <source>EAN</source>
        <extracomment>Do not translate</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="131"/>
        <source>ISBN</source>
        <extracomment>Do not translate</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="135"/>
        <source>UPC A</source>
        <extracomment>Do not translate</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="139"/>
        <source>UPC E</source>
        <extracomment>Do not translate</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="143"/>
        <source>CodaBar</source>
        <extracomment>Do not translate</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="146"/>
        <source>PDF417</source>
        <extracomment>Do not translate</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="150"/>
        <source>PDF417 Compact</source>
        <extracomment>Do not translate</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="154"/>
        <source>PDF417 Micro</source>
        <extracomment>Do not translate</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="159"/>
        <source>DataMatrix</source>
        <extracomment>Do not translate</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="162"/>
        <source>Force Square</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="168"/>
        <source>QR Code</source>
        <extracomment>Do not translate</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="172"/>
        <source>QR Micro</source>
        <extracomment>Do not translate QR Micro</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="177"/>
        <source>QR Micro Rectangular</source>
        <extracomment>Do not translate QR Micro</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="185"/>
        <source>Aztec</source>
        <extracomment>Do not translate</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="189"/>
        <source>Chinese Sensible Code</source>
        <extracomment>Do not translate</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="193"/>
        <source>Grid Matrix</source>
        <extracomment>Do not translate</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="196"/>
        <source>10%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="197"/>
        <source>20%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="198"/>
        <source>30%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="199"/>
        <source>40%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="200"/>
        <source>50%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="204"/>
        <source>AprilTag 16h5</source>
        <extracomment>AprilTag is a barcode type</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="206"/>
        <source>AprilTag 25h9</source>
        <extracomment>AprilTag is a barcode type</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="208"/>
        <source>AprilTag 36h10</source>
        <extracomment>AprilTag is a barcode type</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="210"/>
        <source>AprilTag 36h11</source>
        <extracomment>AprilTag is a barcode type</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="214"/>
        <source>ArUco MIP 36h11</source>
        <extracomment>ArUco is a marker type; MIP names the marker family of its authors. Do not translate</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/BarCodeTypeTable.cpp" line="216"/>
        <source>ArUco OpenCV 7x7</source>
        <extracomment>ArUco is a marker type; OpenCV is the library whose 7x7 markers these are. Do not translate</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BarCodeWidget</name>
    <message>
        <location filename="../ui/dialogs/BarCodeWidget.cpp" line="16"/>
        <source>Bar Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/BarCodeWidget.cpp" line="32"/>
        <source>Type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/BarCodeWidget.cpp" line="33"/>
        <source>Content:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/BarCodeWidget.cpp" line="106"/>
        <source>The content cannot be encoded</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BooleanHelper</name>
    <message>
        <location filename="../ui/dialogs/BooleanHelper.cpp" line="73"/>
        <source>Boolean Assistant</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/BooleanHelper.cpp" line="87"/>
        <source>Union
A or B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/BooleanHelper.cpp" line="88"/>
        <source>Keeps the full area covered by either of the two selected shapes (similar to weld).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/BooleanHelper.cpp" line="89"/>
        <source>Intersection
A and B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/BooleanHelper.cpp" line="90"/>
        <source>Keeps the common area shared by the two selected shapes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/BooleanHelper.cpp" line="91"/>
        <source>Subtract
A - B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/BooleanHelper.cpp" line="92"/>
        <source>Subtracts the second shape from the first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/BooleanHelper.cpp" line="93"/>
        <source>Subtract
B - A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/BooleanHelper.cpp" line="94"/>
        <source>Subtracts the first shape from the second.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/BooleanHelper.cpp" line="95"/>
        <source>Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/BooleanHelper.cpp" line="95"/>
        <source>Reset to the original shapes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/BooleanHelper.cpp" line="116"/>
        <source>Press a button to view the action.
Press &apos;Ok&apos; to keep the result, or &apos;Cancel&apos; to discard it.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BridgeDiscoveryWizard</name>
    <message>
        <location filename="../ui/wizards/BridgeDiscoveryWizard.cpp" line="92"/>
        <source>Next</source>
        <comment>go to the next page</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/BridgeDiscoveryWizard.cpp" line="155"/>
        <source>Bridge Discovery Wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/BridgeDiscoveryWizard.cpp" line="156"/>
        <source>Find the Kerfora Bridge device using the
WIFI connection on your computer or phone,
and select it as your network.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/BridgeDiscoveryWizard.cpp" line="158"/>
        <source>(If you have already connected the bridge to your
network, skip ahead to the scanning page)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/BridgeDiscoveryWizard.cpp" line="159"/>
        <source>If using a mobile device to configure the bridge,
browse to </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/BridgeDiscoveryWizard.cpp" line="160"/>
        <source>To open the Kerfora Bridge page
on this computer, click here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/BridgeDiscoveryWizard.cpp" line="161"/>
        <source>In the browser, choose your WIFI network and enter
your password to connect the Kerfora Bridge to your WIFI.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/BridgeDiscoveryWizard.cpp" line="162"/>
        <source>Re-connect your computer or mobile device
to your WIFI network if necessary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/BridgeDiscoveryWizard.cpp" line="163"/>
        <source>Scanning your network for Kerfora Bridge devices...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/BridgeDiscoveryWizard.cpp" line="164"/>
        <source>Select your device, if found, from the list below:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/BridgeDiscoveryWizard.cpp" line="165"/>
        <source>Your device does not appear to be connected to a laser.

Please verify that the laser is set to the ip address specified
in the bridge config file, the laser is powered and
connected to the bridge device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/BridgeDiscoveryWizard.cpp" line="200"/>
        <source>Device info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/BridgeDiscoveryWizard.cpp" line="200"/>
        <source>Type</source>
        <comment>device type</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/BridgeDiscoveryWizard.cpp" line="200"/>
        <source>Address</source>
        <comment>IP address</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/BridgeDiscoveryWizard.cpp" line="210"/>
        <source>Checking found devices...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/BridgeDiscoveryWizard.cpp" line="309"/>
        <source>Network scan complete.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/BridgeDiscoveryWizard.cpp" line="312"/>
        <source>No Kerfora Bridge devices found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/BridgeDiscoveryWizard.cpp" line="445"/>
        <source>Select Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/BridgeDiscoveryWizard.cpp" line="445"/>
        <location filename="../ui/wizards/BridgeDiscoveryWizard.cpp" line="456"/>
        <source>Add Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/BridgeDiscoveryWizard.cpp" line="451"/>
        <source>Continue</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BundleExportDialog</name>
    <message>
        <location filename="../ui/bundles/BundleExportDialog.cpp" line="80"/>
        <source>Export Vendor Bundle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleExportDialog.cpp" line="80"/>
        <source>Export Bundle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleExportDialog.cpp" line="83"/>
        <source>Choose what the bundle holds:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleExportDialog.cpp" line="87"/>
        <source>Entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleExportDialog.cpp" line="87"/>
        <source>Kind</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleExportDialog.cpp" line="93"/>
        <source>Bundle file:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleExportDialog.cpp" line="97"/>
        <source>Browse…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleExportDialog.cpp" line="104"/>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleExportDialog.cpp" line="194"/>
        <source>Device profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleExportDialog.cpp" line="199"/>
        <source>Keyboard shortcuts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleExportDialog.cpp" line="205"/>
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleExportDialog.cpp" line="208"/>
        <source>Material library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleExportDialog.cpp" line="216"/>
        <source>Art library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleExportDialog.cpp" line="255"/>
        <source>%1 Bundle (*.%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleExportDialog.cpp" line="274"/>
        <source>Check at least one entry for the bundle.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleExportDialog.cpp" line="283"/>
        <source>The bundle &quot;%1&quot; could not be written: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleExportDialog.cpp" line="334"/>
        <source>the file could not be put in place (%1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BundleImportDialog</name>
    <message>
        <location filename="../ui/bundles/BundleImport.cpp" line="12"/>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="155"/>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="298"/>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="305"/>
        <source>Import Bundle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="132"/>
        <source>it is not a preferences file (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="136"/>
        <source>it is not a preferences file (no JSON object)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="147"/>
        <source>it is not a preferences file (it holds none of the preferences&apos; settings)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="159"/>
        <source>Choose what to import from %1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="164"/>
        <source>Entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="164"/>
        <source>Import</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="176"/>
        <source>The bundle &quot;%1&quot; cannot be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="181"/>
        <source>The bundle cannot be imported: its entry &quot;%1&quot; points outside the bundle.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="210"/>
        <source>Device profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="213"/>
        <source>Keyboard shortcuts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="216"/>
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="219"/>
        <source>Material library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="222"/>
        <source>Art library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="225"/>
        <source>Not imported by this version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="287"/>
        <source>The preferences could not be saved to &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="298"/>
        <source>These entries could not be imported:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="314"/>
        <source>it is damaged: %1 bytes where the bundle&apos;s manifest gives %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="348"/>
        <source>&quot;%1&quot; replaces your preferences, your devices and layers with them. The present preferences are kept as a backup.

Replace them?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="356"/>
        <source>the preferences could not be put in place</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="360"/>
        <source>the imported preferences could not be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="374"/>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="464"/>
        <source>no preferences are loaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="382"/>
        <source>its name is no file name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="393"/>
        <source>it is not an art library (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="399"/>
        <source>it is not a material library (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="400"/>
        <source>it is not a material library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="412"/>
        <source>&quot;%1&quot; is in its place and cannot be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="418"/>
        <source>&quot;%1&quot; replaces your art library &quot;%2&quot;, which differs from it.

Replace it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="419"/>
        <source>&quot;%1&quot; replaces your material library &quot;%2&quot;, which differs from it.

Replace it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="425"/>
        <source>the folder &quot;%1&quot; cannot be made</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="435"/>
        <source>&quot;%1&quot; cannot be written (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="488"/>
        <source>not a readable device profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="506"/>
        <source>it is not a keyboard shortcuts file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="516"/>
        <source>&quot;%1&quot; replaces your keyboard shortcuts.

Replace them?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/bundles/BundleImportDialog.cpp" line="522"/>
        <source>the settings folder&apos;s hotkeys file cannot be written (%1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CalibrateAxis</name>
    <message>
        <location filename="../ui/dialogs/CalibrateAxis.cpp" line="50"/>
        <location filename="../ui/dialogs/CalibrateAxis.cpp" line="150"/>
        <source>Calibrate Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CalibrateAxis.cpp" line="68"/>
        <source>Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CalibrateAxis.cpp" line="69"/>
        <source>Current step value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CalibrateAxis.cpp" line="70"/>
        <source>Requested distance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CalibrateAxis.cpp" line="71"/>
        <source>Measured distance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CalibrateAxis.cpp" line="72"/>
        <source>New step value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CalibrateAxis.cpp" line="150"/>
        <source>The new step value could not be written to the controller.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CalibrateGalvoFieldDialog</name>
    <message>
        <location filename="../ui/dialogs/Ui_CalibrateGalvoFieldDialog.cpp" line="53"/>
        <source>Adjust Galvo Field Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_CalibrateGalvoFieldDialog.cpp" line="58"/>
        <source>Enter the size you would like to use, up to the maximum field size shown below</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_CalibrateGalvoFieldDialog.cpp" line="66"/>
        <source>The maximum usable field size, based on your current field and scale factors</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CalibrateSingleAxisDialog</name>
    <message>
        <location filename="../ui/dialogs/Ui_CalibrateSingleAxisDialog.cpp" line="50"/>
        <source>Calibrate Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_CalibrateSingleAxisDialog.cpp" line="54"/>
        <source>Title:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CameraAlignmentWizard</name>
    <message>
        <location filename="../ui/camera/CameraAlignmentWizard.cpp" line="412"/>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraAlignmentWizard.cpp" line="416"/>
        <source>Finish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraAlignmentWizard.cpp" line="538"/>
        <source>Rotary mode enabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraAlignmentWizard.cpp" line="540"/>
        <source>You have rotary mode enabled. Would you like me to disable it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraAlignmentWizard.cpp" line="542"/>
        <source>Disabling of rotary mode did not work</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraAlignmentWizard.cpp" line="754"/>
        <source>Marker order incorrect?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraAlignmentWizard.cpp" line="755"/>
        <source>It appears you have clicked the markers out of order.
You will need to redo this and click them in numbered order.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraAlignmentWizard.cpp" line="807"/>
        <location filename="../ui/camera/Ui_CameraAlignmentWizard.cpp" line="83"/>
        <source>Camera Alignment Wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraAlignmentWizard.cpp" line="808"/>
        <source>The calibration is stored in the device settings but could not be copied to the machine.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraAlignmentWizard.cpp" line="173"/>
        <source>Scale larger or smaller if necessary to get good results for your machine and camera</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraAlignmentWizard.cpp" line="226"/>
        <source>Air Assist</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CameraCalibrationWizard</name>
    <message>
        <location filename="../ui/camera/CameraCalibrationWizard.cpp" line="126"/>
        <location filename="../ui/camera/Ui_CameraCalibrationWizard.cpp" line="233"/>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraCalibrationWizard.cpp" line="134"/>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraCalibrationWizard.cpp" line="151"/>
        <source>Capture a series of samples. Try to keep the same tags in view but in a range of positions and orientations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraCalibrationWizard.cpp" line="154"/>
        <source>%1 samples captured.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraCalibrationWizard.cpp" line="156"/>
        <source>You have enough, but can continue collecting more for increased accuracy.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraCalibrationWizard.cpp" line="157"/>
        <source>Try to capture more.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraCalibrationWizard.cpp" line="158"/>
        <source>Press Next when done.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraCalibrationWizard.cpp" line="162"/>
        <source>Choose the camera model which seems least distorted, especially around the corners. If you are unsure, the lower error is often correct.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraCalibrationWizard.cpp" line="166"/>
        <source>Calibration complete. Check the view and then Save if acceptable.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraCalibrationWizard.cpp" line="215"/>
        <source>Building Standard camera model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraCalibrationWizard.cpp" line="215"/>
        <source>Standard Camera</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraCalibrationWizard.cpp" line="216"/>
        <source>Building Extended camera model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraCalibrationWizard.cpp" line="216"/>
        <source>Extended Camera</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraCalibrationWizard.cpp" line="217"/>
        <source>Building Fisheye camera model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraCalibrationWizard.cpp" line="217"/>
        <source>Fisheye Camera</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraCalibrationWizard.cpp" line="233"/>
        <source>Original Calibration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraCalibrationWizard.cpp" line="235"/>
        <source>complete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraCalibrationWizard.cpp" line="270"/>
        <location filename="../ui/camera/Ui_CameraCalibrationWizard.cpp" line="65"/>
        <source>Camera Calibration Wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraCalibrationWizard.cpp" line="271"/>
        <source>The calibration is stored in the device settings but could not be copied to the machine.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraCalibrationWizard.cpp" line="443"/>
        <source>found </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraCalibrationWizard.cpp" line="443"/>
        <source> calibration tags in </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraCalibrationWizard.cpp" line="75"/>
        <source>This is a Labs feature. Please use it with caution, and report any issues on our forum.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraCalibrationWizard.cpp" line="106"/>
        <source>Distance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraCalibrationWizard.cpp" line="110"/>
        <source>Z-Distance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraCalibrationWizard.cpp" line="128"/>
        <source>Use the jog controls if you need to reposition your laser head during calibration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraCalibrationWizard.cpp" line="134"/>
        <source>Sample:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraCalibrationWizard.cpp" line="139"/>
        <source>frames</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraCalibrationWizard.cpp" line="148"/>
        <source>Error:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraCalibrationWizard.cpp" line="168"/>
        <source>Print calibration target</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraCalibrationWizard.cpp" line="169"/>
        <source>Create the AprilTag calibration target, affix it to a flat and rigid surface.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraCalibrationWizard.cpp" line="173"/>
        <source>Capture calibration frames</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraCalibrationWizard.cpp" line="176"/>
        <source>Capture samples in several positions and orientations so that the same calibration tags are visible in most samples, but in total they cover most of the image. Nine image samples are usually enough, but more is better.

The pattern must be well lit and in focus, and should be at least 1/3 the size of the camera image. Larger is better, the pattern is allowed to exceed the bounds of the camera.

For improved accuracy, increase the number of samples to as many as you are prepared to wait for. You can zoom into the image to see individual pixels.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraCalibrationWizard.cpp" line="184"/>
        <source>Choose calibration model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraCalibrationWizard.cpp" line="186"/>
        <source>The collected samples are used to calculate a Standard Camera model and a Fisheye Camera model.

You can then choose which produces the best result, and compare them against your existing calibration.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraCalibrationWizard.cpp" line="191"/>
        <source>Verify and Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraCalibrationWizard.cpp" line="193"/>
        <source>You can preview the results of the calibration, and if all is well, save it.

If the results are not good enough you can go back and capture additional samples, or change the model choice.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraCalibrationWizard.cpp" line="198"/>
        <source>Press &apos;Next&apos; to begin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraCalibrationWizard.cpp" line="219"/>
        <source>Instructions:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraCalibrationWizard.cpp" line="229"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraCalibrationWizard.cpp" line="230"/>
        <source>Discard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraCalibrationWizard.cpp" line="230"/>
        <source>Removes the latest capture sample</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraCalibrationWizard.cpp" line="231"/>
        <source>Capture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraCalibrationWizard.cpp" line="231"/>
        <source>Capture a new sample</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraCalibrationWizard.cpp" line="232"/>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CameraCap</name>
    <message>
        <location filename="../ui/camera/CameraCap.cpp" line="98"/>
        <source>Camera not answering</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraCap.cpp" line="192"/>
        <source>Camera could not be opened</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CameraChooser</name>
    <message>
        <location filename="../ui/camera/CameraChooser.cpp" line="53"/>
        <source>Camera Selection Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraChooser.cpp" line="56"/>
        <source>Machine Size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraChooser.cpp" line="61"/>
        <source>x</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraChooser.cpp" line="76"/>
        <source>Camera</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraChooser.cpp" line="76"/>
        <source>Aspect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraChooser.cpp" line="76"/>
        <source>Camera sees</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraChooser.cpp" line="76"/>
        <source>Minimum mounting height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraChooser.cpp" line="81"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Double-click an entry above to visit the product page for it on our website.&lt;/p&gt;&lt;p&gt;Note that the mounting height is a &lt;span style=&quot; font-weight:600;&quot;&gt;minimum &lt;/span&gt;and you should allow some extra space. It assumes the camera will be mounted directly above the center of the work area of the laser.&lt;/p&gt;&lt;p&gt;Choose the camera with a minimum mounting height &lt;span style=&quot; font-weight:600;&quot;&gt;less than&lt;/span&gt; the height you plan to mount it.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CameraControlWidget</name>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="106"/>
        <source>Exposure</source>
        <comment>Camera setting</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="108"/>
        <source>Brightness</source>
        <comment>Camera setting</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="110"/>
        <source>Contrast</source>
        <comment>Camera setting</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="112"/>
        <source>White Balance</source>
        <comment>Camera setting</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="114"/>
        <source>Hue</source>
        <comment>Camera setting</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="115"/>
        <source>Focus</source>
        <comment>Camera setting</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="117"/>
        <source>Zoom</source>
        <comment>Camera setting</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="118"/>
        <source>Pan</source>
        <comment>Camera setting</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="119"/>
        <source>Tilt</source>
        <comment>Camera setting</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="120"/>
        <source>Roll</source>
        <comment>Camera setting</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="340"/>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="479"/>
        <location filename="../ui/camera/CameraControlWidgetGrid.cpp" line="75"/>
        <source>Use the &apos;Camera Alignment Wizard&apos; to compute the projection first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="509"/>
        <source>unknown resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="514"/>
        <source>Resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="516"/>
        <source>Not Calibrated,</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="518"/>
        <source>Calibrated,</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="520"/>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="523"/>
        <source>Calibrated</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="521"/>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="525"/>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="527"/>
        <source>Aligned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="521"/>
        <source>Not Aligned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="602"/>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="646"/>
        <source>Auto</source>
        <comment>Automatically set value</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="844"/>
        <source>Camera data is incomplete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="845"/>
        <source>You likely haven&apos;t finished the camera calibration process - there is not enough data to save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="850"/>
        <source>Export Camera Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="850"/>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="874"/>
        <source>Camera Calibration Files (*.kfcm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="861"/>
        <source>Error opening file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="862"/>
        <source>An error occurred opening the file to write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="874"/>
        <source>Import Camera Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="889"/>
        <source>it holds no camera data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="891"/>
        <source>File open failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="892"/>
        <source>An error occurred opening the camera data file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidget.cpp" line="910"/>
        <source>Camera data not all used</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <location filename="../ui/camera/CameraControlWidget.cpp" line="911"/>
        <source>%n value(s) of &apos;%1&apos; were not used: %2</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidgetGrid.cpp" line="66"/>
        <source>No device selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraControlWidgetGrid.cpp" line="124"/>
        <source>Capturing overlay...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraControlWidget.cpp" line="181"/>
        <source>Camera Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraControlWidget.cpp" line="182"/>
        <source>Export Camera Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraControlWidget.cpp" line="183"/>
        <source>Import Camera Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraControlWidget.cpp" line="184"/>
        <source>Camera:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraControlWidget.cpp" line="185"/>
        <source>Fade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraControlWidget.cpp" line="186"/>
        <source>Fade the background camera image, making it easier to see your project.
Turn this off to get a clearer camera image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraControlWidget.cpp" line="188"/>
        <source>Update Overlay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraControlWidget.cpp" line="189"/>
        <source>Update the background camera capture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraControlWidget.cpp" line="190"/>
        <source>Show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraControlWidget.cpp" line="191"/>
        <source>Toggle to show or hide the background camera capture image.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraControlWidget.cpp" line="192"/>
        <source>Trace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraControlWidget.cpp" line="193"/>
        <source>Capture then trace the captured camera image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraControlWidget.cpp" line="194"/>
        <source>Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraControlWidget.cpp" line="195"/>
        <source>Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraControlWidget.cpp" line="196"/>
        <source>X Shift</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraControlWidget.cpp" line="197"/>
        <source>Y Shift</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraControlWidget.cpp" line="198"/>
        <source>Scale the camera capture horizontally to fine tune placement, if necessary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraControlWidget.cpp" line="199"/>
        <source>Scale the camera capture vertically to fine tune placement, if necessary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraControlWidget.cpp" line="200"/>
        <source>Shift the camera capture horizontally to fine tune placement, if necessary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraControlWidget.cpp" line="201"/>
        <source>Shift the camera capture vertically to fine tune placement, if necessary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraControlWidget.cpp" line="202"/>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraControlWidget.cpp" line="203"/>
        <source>Save the Shift and Size adjustments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraControlWidget.cpp" line="204"/>
        <source>Capture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_CameraControlWidget.cpp" line="205"/>
        <source>Adjust</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CameraTypeChooser</name>
    <message>
        <location filename="../ui/camera/CameraTypeChooser.cpp" line="37"/>
        <source>Choose your camera mounting position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraTypeChooser.cpp" line="40"/>
        <source>Click the button that best matches how your camera is mounted:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraTypeChooser.cpp" line="47"/>
        <source>Camera is over the work area,
in a fixed position.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/CameraTypeChooser.cpp" line="50"/>
        <source>Camera is mounted to the laser head,
and moves with the laser.

(this option is still in beta)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CenterFinderDialog</name>
    <message>
        <location filename="../ui/dialogs/CenterFinderDialog.cpp" line="52"/>
        <source>Center Finder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CenterFinderDialog.cpp" line="54"/>
        <source>laser head</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CenterFinderDialog.cpp" line="55"/>
        <source>Set First Circle Point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CenterFinderDialog.cpp" line="57"/>
        <source>Set Second Circle Point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CenterFinderDialog.cpp" line="59"/>
        <source>Set Third Circle Point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CenterFinderDialog.cpp" line="64"/>
        <source>Move %1 to a point on the outside of the circle.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CenterFinderDialog.cpp" line="68"/>
        <source>Move %1 to a new point on the outside of the circle.  Separation helps accuracy.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CenterFinderDialog.cpp" line="72"/>
        <source>Move %1 to a third point on the outside of the circle.  Separation helps accuracy.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CenterFinderDialog.cpp" line="80"/>
        <source>Computed Position:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CenterFinderDialog.cpp" line="85"/>
        <source>Jog to Circle Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CenterFinderDialog.cpp" line="88"/>
        <source>Add Guide Circle to Project </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CenterFinderDialog.cpp" line="96"/>
        <source>Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CenterFinderDialog.cpp" line="191"/>
        <source>Communication failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CenterFinderDialog.cpp" line="192"/>
        <source>Unable to query the current position of the machine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CenterFinderDialog.cpp" line="207"/>
        <location filename="../ui/dialogs/CenterFinderDialog.cpp" line="220"/>
        <source>Unable to Calculate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CenterFinderDialog.cpp" line="208"/>
        <location filename="../ui/dialogs/CenterFinderDialog.cpp" line="221"/>
        <source>Not enough separation between points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CenterFinderDialog.cpp" line="242"/>
        <source>Center Finder Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CenterFinderDialog.cpp" line="242"/>
        <source>Unable to calculate center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CenterFinderDialog.cpp" line="278"/>
        <source>Definition Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CenterFinderDialog.cpp" line="278"/>
        <source>Cannot move to calculated center</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CheckForUpdatesDialog</name>
    <message>
        <location filename="../ui/dialogs/CheckForUpdatesDialog.cpp" line="80"/>
        <source>The download address is not a web address: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CheckForUpdatesDialog.cpp" line="82"/>
        <source>The download address is not a secure (https) web address: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CheckForUpdatesDialog.cpp" line="113"/>
        <location filename="../ui/dialogs/CheckForUpdatesDialog.cpp" line="136"/>
        <source>Error parsing version data:

</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CheckForUpdatesDialog.cpp" line="122"/>
        <source>A network error occurred: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CheckForUpdatesDialog.cpp" line="142"/>
        <source>The object &quot;%1&quot; is missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CheckForUpdatesDialog.cpp" line="148"/>
        <source>The text &quot;%1&quot; is missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CheckForUpdatesDialog.cpp" line="156"/>
        <source>Error parsing current version data.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CheckForUpdatesDialog.cpp" line="164"/>
        <source>Your version is up to date.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CheckForUpdatesDialog.cpp" line="164"/>
        <source> (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CheckForUpdatesDialog.cpp" line="177"/>
        <source>A critical patch update for your version (%1) is available
Would you like to download it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CheckForUpdatesDialog.cpp" line="179"/>
        <source>A newer version (%1) is available - would you like to download it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CheckForUpdatesDialog.cpp" line="230"/>
        <source>Check version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CheckForUpdatesDialog.cpp" line="231"/>
        <source>The download will be handled by your browser. Please quit %1 and run the installer when the download completes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_CheckForUpdatesDialog.cpp" line="25"/>
        <source>Check for Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_CheckForUpdatesDialog.cpp" line="35"/>
        <source>Checking for updates...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChecklistEditDialog</name>
    <message>
        <location filename="../ui/dialogs/Ui_ChecklistEditDialog.cpp" line="25"/>
        <source>Job Checklist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_ChecklistEditDialog.cpp" line="30"/>
        <source>Enter reminders to yourself below (water, air, etc.)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CloseShapesWidget</name>
    <message>
        <location filename="../ui/dialogs/CloseShapesWidget.cpp" line="48"/>
        <source>Close Paths</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CloseShapesWidget.cpp" line="51"/>
        <source>Distance Threshold:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CloseShapesWidget.cpp" line="52"/>
        <source>0.5 mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CloseShapesWidget.cpp" line="60"/>
        <source>Move Ends Together</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CloseShapesWidget.cpp" line="63"/>
        <source>Join with Line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CloseShapesWidget.cpp" line="68"/>
        <source>Results:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CloseShapesWidget.cpp" line="94"/>
        <source>Found %1 open shapes, closed %2 shapes, %3 remain</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Connection</name>
    <message>
        <location filename="../laser/ConnectionKind.cpp" line="56"/>
        <source>Packet/USB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/ConnectionKind.cpp" line="58"/>
        <source>USB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/ConnectionKind.cpp" line="60"/>
        <source>Ethernet/TCP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/ConnectionKind.cpp" line="62"/>
        <source>Ethernet/UDP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/ConnectionKind.cpp" line="64"/>
        <source>Serial/USB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/ConnectionKind.cpp" line="66"/>
        <source>Ethernet/HTTP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/ConnectionKind.cpp" line="68"/>
        <source>Kerfora Bridge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/ConnectionKind.cpp" line="70"/>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/connections/NetworkThread.cpp" line="71"/>
        <source>not a numeric IP address</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Connection_Serial</name>
    <message>
        <location filename="../laser/connections/Connection_Serial.cpp" line="95"/>
        <source>automatic serial port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/connections/Connection_Serial.cpp" line="102"/>
        <source>USB %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConsoleWidget</name>
    <message>
        <location filename="../ui/docks/ConsoleWidget.cpp" line="34"/>
        <source>Not sent: the command holds the control character %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/ConsoleWidget.cpp" line="36"/>
        <source>Not sent: the controller cannot take the character %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/ConsoleWidget.cpp" line="38"/>
        <source>Not sent: the controller would take the character %1 as a command of its own.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/ConsoleWidget.cpp" line="121"/>
        <source>The controller did not take the command.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/ConsoleWidget.cpp" line="138"/>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/ConsoleWidget.cpp" line="140"/>
        <source>Select All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/ConsoleWidget.cpp" line="141"/>
        <source>Clear Console</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/Ui_ConsoleWidget.cpp" line="79"/>
        <source>Console</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/Ui_ConsoleWidget.cpp" line="80"/>
        <source>(type commands here)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/Ui_ConsoleWidget.cpp" line="81"/>
        <source>Show all commands sent to the controller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/Ui_ConsoleWidget.cpp" line="82"/>
        <source>Show all</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConvertToBitmapDialog</name>
    <message>
        <location filename="../ui/dialogs/ConvertToBitmapDialog.cpp" line="17"/>
        <source>Convert to Bitmap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/ConvertToBitmapDialog.cpp" line="24"/>
        <source> DPI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/ConvertToBitmapDialog.cpp" line="26"/>
        <source>Resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/ConvertToBitmapDialog.cpp" line="29"/>
        <source>Render</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/ConvertToBitmapDialog.cpp" line="31"/>
        <source>Outlines only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/ConvertToBitmapDialog.cpp" line="33"/>
        <source>Fill all closed shapes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/ConvertToBitmapDialog.cpp" line="35"/>
        <source>Fill as the layers are set</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CopyAlongPathDialog</name>
    <message>
        <location filename="../ui/dialogs/CopyAlongPathDialog.cpp" line="53"/>
        <source>Copy Along Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CopyAlongPathDialog.cpp" line="56"/>
        <source>Number of Copies</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CopyAlongPathDialog.cpp" line="63"/>
        <source>Space Between Copies</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CopyAlongPathDialog.cpp" line="70"/>
        <source>mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CopyAlongPathDialog.cpp" line="71"/>
        <source>Rotate Copies</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CopyAlongPathDialog.cpp" line="72"/>
        <source>Scale Copies</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CopyAlongPathDialog.cpp" line="77"/>
        <source>Auto-Increment variable text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CopyAlongPathDialog.cpp" line="79"/>
        <source>Select Results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CopyAlongPathDialog.cpp" line="80"/>
        <source>Select the resulting shapes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CorFile</name>
    <message>
        <location filename="../laser/galvo/CorFile.cpp" line="180"/>
        <source>its units per millimetre are not a finite number of at least %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/CorFile.cpp" line="188"/>
        <source>it holds %1 of its %2 points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/CorFile.cpp" line="213"/>
        <source>its correction values are not all finite numbers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/CorFile.cpp" line="215"/>
        <source>its units per millimetre or field size is not a finite positive number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/CorFile.cpp" line="228"/>
        <source>it is not a correction file of a known version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/CorFile.cpp" line="243"/>
        <source>it is larger than the %1 bytes a correction file holds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/CorFile.cpp" line="250"/>
        <source>its tables are cut short</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/CorFile.cpp" line="265"/>
        <source>it is %1 bytes long, not the %2 of its version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/CorFile.cpp" line="271"/>
        <source>it no longer holds tables</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Core_Docs</name>
    <message>
        <location filename="../core/Core_Docs.cpp" line="93"/>
        <source>no help index (help opens the documentation site)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Core_MachineControl</name>
    <message>
        <location filename="../laser/Core_MachineControl.cpp" line="162"/>
        <source>Move distance is zero</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/Core_MachineControl.cpp" line="163"/>
        <source>You have entered a zero move distance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/Core_MachineControl.cpp" line="709"/>
        <source>Missing gcode command</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/Core_MachineControl.cpp" line="710"/>
        <source>The command to modify the coolant state is not defined in the device settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/Core_MachineControl.cpp" line="711"/>
        <source>The command to modify the vacuum state is not defined in the device settings.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CornerWidget</name>
    <message>
        <location filename="../ui/widgets/CornerWidget.cpp" line="15"/>
        <location filename="../ui/widgets/CornerWidget.cpp" line="19"/>
        <source>Corner</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CustomGCodeBlocks</name>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="34"/>
        <source>Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="35"/>
        <source>Machine homing routine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="36"/>
        <source>On Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="37"/>
        <source>Commands to run when the connection to the machine is established</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="39"/>
        <source>Focus Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="40"/>
        <source>Z axis laser focus (if applicable).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="41"/>
        <source>User Start Script</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="42"/>
        <source>This will be inserted at the start of the job</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="43"/>
        <source>User End Script</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="44"/>
        <source>This will be inserted at the end of the job</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="45"/>
        <source>Tool On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="46"/>
        <source>Enable the tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="47"/>
        <source>2nd Tool On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="48"/>
        <source>Enable the 2nd tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="49"/>
        <source>Tool Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="50"/>
        <source>Disable the tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="51"/>
        <source>Air On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="52"/>
        <source>Turn on air assist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="53"/>
        <source>Air Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="54"/>
        <source>Turn off air assist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="55"/>
        <source>Fire On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="56"/>
        <source>Fire laser in place or while jogging</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="57"/>
        <source>Fire Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="58"/>
        <source>Stop firing laser in place or after jogging</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="59"/>
        <source>Layer Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="60"/>
        <source>Commands to run before each layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="61"/>
        <source>Operation End</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="62"/>
        <source>Commands to run after each operation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="63"/>
        <source>Pierce</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="64"/>
        <source>Fire the laser initially without moving</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="65"/>
        <source>Cut Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="66"/>
        <source>Move while cutting (typically G1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="67"/>
        <source>Raster Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="68"/>
        <source>Move while engraving a raster image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="69"/>
        <source>Rapid Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="70"/>
        <source>Move without cutting (typically G0)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="71"/>
        <source>Safe Rapid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="72"/>
        <source>Rapid move at a safe height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="73"/>
        <source>Abort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="74"/>
        <source>Immediate abort command</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="75"/>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="76"/>
        <source>Immediate pause command</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="77"/>
        <source>Resume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="78"/>
        <source>Resume after pause command</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="79"/>
        <source>Job End</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="80"/>
        <source>Job completion command, such as M2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="81"/>
        <source>Get Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="82"/>
        <source>Get position command</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="83"/>
        <source>Get Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="84"/>
        <source>Get status command (often the same as Get Position)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="85"/>
        <source>Dwell</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="86"/>
        <source>Command to pause movement for given time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="87"/>
        <source>Zero All Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="88"/>
        <source>Zero out all axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="89"/>
        <source>Zero X Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="90"/>
        <source>Zero out the X axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="91"/>
        <source>Zero Y Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="92"/>
        <source>Zero out the Y axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="93"/>
        <source>Zero Z Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/CustomGCodeBlocks.cpp" line="94"/>
        <source>Zero out the Z axis</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CustomGCodeConfig</name>
    <message>
        <location filename="../ui/dialogs/CustomGCodeConfig.cpp" line="208"/>
        <source>The following blocks have changes.
What would you like to do?

</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CustomGCodeConfig.cpp" line="212"/>
        <source>Overwrite GCode Blocks?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CustomGCodeConfig.cpp" line="212"/>
        <source>Overwrite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CustomGCodeConfig.cpp" line="212"/>
        <source>Keep</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CustomGCodeConfig.cpp" line="212"/>
        <source>Abort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CustomGCodeConfig.cpp" line="258"/>
        <source>Custom GCode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/CustomGCodeConfigRows.cpp" line="178"/>
        <source>&lt;b&gt;Example:&lt;/b&gt;&lt;br/&gt; </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_CustomGCodeConfig.cpp" line="48"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;Configure your gcode profile templates below.&lt;br/&gt;Please see the official docs for details on format.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_CustomGCodeConfig.cpp" line="78"/>
        <source>Custom GCode Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_CustomGCodeConfig.cpp" line="85"/>
        <source>GCode Flavor</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CutBuilder</name>
    <message>
        <location filename="../document/pathengine/OffsetEngine.cpp" line="741"/>
        <location filename="../planning/CutBuilderBuild.cpp" line="63"/>
        <source>Computing Inner/Outer shapes...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../planning/CutBuilderBuild.cpp" line="64"/>
        <location filename="../planning/CutBuilderRasterize.cpp" line="63"/>
        <source>Rasterizing vectors / images...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../planning/CutBuilderBuild.cpp" line="65"/>
        <source>Optimizing cut plan...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../planning/CutBuilderFinish.cpp" line="71"/>
        <source>Removing overlapping lines...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../planning/CutBuilderFinish.cpp" line="73"/>
        <source>Calculating cylinder correction warp...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../planning/CutBuilderRasterize.cpp" line="64"/>
        <source>Rasterizing flood fills...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../planning/CutBuilderRasterize.cpp" line="65"/>
        <source>Generating offset fills...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../planning/CutBuilderRasterize.cpp" line="66"/>
        <source>Generating 3D slices...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../planning/CutBuilderRasterize.cpp" line="67"/>
        <source>Out of memory error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../planning/CutBuilderRasterize.cpp" line="69"/>
        <source>Out of memory attempting to rasterize image &apos;%1&apos; on layer &apos;%2&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../planning/CutBuilderRasterize.cpp" line="71"/>
        <source>Out of memory attempting to rasterize output for layer &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CutLibrary</name>
    <message>
        <location filename="../document/library/CutLibrary.cpp" line="157"/>
        <source>the file is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/library/CutLibrary.cpp" line="161"/>
        <source>it is not a material library</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CutLibraryEntry</name>
    <message>
        <location filename="../document/library/CutLibraryEntry.cpp" line="34"/>
        <source>no thickness</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CutLibraryMergeWidget</name>
    <message>
        <location filename="../ui/library/CutLibraryMergeWidget.cpp" line="63"/>
        <location filename="../ui/library/CutLibraryMergeWidget.cpp" line="71"/>
        <source>This is a material from your library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/CutLibraryMergeWidget.cpp" line="66"/>
        <location filename="../ui/library/CutLibraryMergeWidget.cpp" line="69"/>
        <source>This is a material from the new library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/CutLibraryMergeWidget.cpp" line="109"/>
        <source>Save Merged Cut Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/CutLibraryMergeWidget.cpp" line="116"/>
        <source>Library save failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/CutLibraryMergeWidget.cpp" line="116"/>
        <source>The library failed to save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryMergeWidget.cpp" line="86"/>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryMergeWidget.cpp" line="87"/>
        <source>Result:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryMergeWidget.cpp" line="88"/>
        <source>In case of identical names:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryMergeWidget.cpp" line="89"/>
        <source>Replace Mine With the New One</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryMergeWidget.cpp" line="90"/>
        <source>Keep the Original</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryMergeWidget.cpp" line="91"/>
        <source>Rename the New One</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryMergeWidget.cpp" line="92"/>
        <source>Rename the Original</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CutLibraryWidget</name>
    <message>
        <location filename="../ui/library/CutLibraryWidget.cpp" line="122"/>
        <source>(no thickness)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/CutLibraryWidget.cpp" line="215"/>
        <source>(File Missing) </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/CutLibraryWidget.cpp" line="220"/>
        <source>&lt;No Library&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/CutLibraryWidget.cpp" line="221"/>
        <source>No library selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/CutLibraryWidget.cpp" line="290"/>
        <source>Unload Material Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/CutLibraryWidget.cpp" line="291"/>
        <source>The unloaded library is not longer used by any device.
Would you like to remove it from the list?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/CutLibraryWidget.cpp" line="314"/>
        <source>Open Cut Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/CutLibraryWidget.cpp" line="339"/>
        <source>The library failed to load (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/CutLibraryWidget.cpp" line="342"/>
        <source>Library load failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/CutLibraryWidget.cpp" line="342"/>
        <source>Unlink Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/CutLibraryWidget.cpp" line="378"/>
        <source>Save Cut Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/CutLibraryWidget.cpp" line="390"/>
        <source>The library failed to save, because you are trying to save to a protected folder.
Try saving to your Documents folder instead.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/CutLibraryWidget.cpp" line="392"/>
        <source>The library failed to save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/CutLibraryWidget.cpp" line="393"/>
        <source>Library save failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/CutLibraryWidget.cpp" line="397"/>
        <source>Material library saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/CutLibraryWidget.cpp" line="501"/>
        <location filename="../ui/library/CutLibraryWidget.cpp" line="532"/>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="243"/>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/CutLibraryWidget.cpp" line="501"/>
        <location filename="../ui/library/CutLibraryWidget.cpp" line="532"/>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="224"/>
        <source>Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/CutLibraryWidget.cpp" line="772"/>
        <source>Missing name or description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/CutLibraryWidget.cpp" line="773"/>
        <source>You have skipped either the material name or description. We need both.
Would you like to go back and fill in the missing info?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/CutLibraryWidget.cpp" line="864"/>
        <source>Delete Library Entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/CutLibraryWidget.cpp" line="865"/>
        <source>Are you sure you want to delete this entry? (press Shift to bypass this message)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/CutLibraryWidget.cpp" line="900"/>
        <source>Merge Cut Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="222"/>
        <source>Material Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="223"/>
        <source>Select Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="225"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Rename the current material library. &lt;/p&gt;&lt;p&gt;Only the display name will be changed, not the file name.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="227"/>
        <source>Unload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="229"/>
        <source>Unload the current material library from the list of options. Library file will not be deleted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="230"/>
        <source>Material</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="231"/>
        <source>Assign</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="232"/>
        <source>Copy this library cut setting to the currently selected layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="233"/>
        <source>Link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="234"/>
        <source>Link the currently selected layer to this library cut setting.
Updates to the library will automatically be reflected in the linked layer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="236"/>
        <source>Create new
from layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="237"/>
        <source>Edit Cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="238"/>
        <source>Edit Desc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="239"/>
        <source>Duplicate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="240"/>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="241"/>
        <source>Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="242"/>
        <source>Load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="244"/>
        <source>Save As</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="245"/>
        <source>New</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="246"/>
        <source>Merge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="247"/>
        <source>Material Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="248"/>
        <source>Name of the material being cut (Birch Ply, Acrylic, etc)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="249"/>
        <source>Thickness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="250"/>
        <source>No Thickness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="251"/>
        <source>&apos;No Thickness&apos; presets have no specific thickness and are generally used for surface marking, scans, and so on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="253"/>
        <source>mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="254"/>
        <source>Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="255"/>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="257"/>
        <source>Short description of the cut (light etch, cut through, etc)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="256"/>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="258"/>
        <source>Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="259"/>
        <source>Complete the creation/editing of this entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="260"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/library/Ui_CutLibraryWidget.cpp" line="261"/>
        <source>Cancel creation/editing of this entry</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CutSettingEdit</name>
    <message>
        <location filename="../ui/cutsettings/CutSettingEdit.cpp" line="71"/>
        <source>Beginner Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEdit.cpp" line="119"/>
        <source>Linked to: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEdit.cpp" line="156"/>
        <source>Speed (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEdit.cpp" line="160"/>
        <location filename="../ui/cutsettings/CutSettingEdit.cpp" line="161"/>
        <source>Line Interval (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEdit.cpp" line="166"/>
        <source>Z Offset (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEdit.cpp" line="170"/>
        <source>Z step per pass (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEdit.cpp" line="174"/>
        <source>Kerf offset (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEdit.cpp" line="176"/>
        <source>Overcut (%1)</source>
        <comment>over-cut - cut past the end of a shape</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEdit.cpp" line="181"/>
        <source>Tab Size (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEdit.cpp" line="303"/>
        <source>Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEdit.cpp" line="365"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="856"/>
        <source>Enable or disable this sublayer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEdit.cpp" line="371"/>
        <source>You cannot disable the last or only sub-layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEdit.cpp" line="610"/>
        <source>Setting sanity check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEdit.cpp" line="611"/>
        <source>Your DPI setting is over %1, and very few lasers are physically capable of this.
500 DPI is the highest most CO2 lasers are able to achieve without customized lenses.
Did you intend to set it this high?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEdit.cpp" line="793"/>
        <source>Out</source>
        <comment>Z axis (vertical) offset is out of material</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEdit.cpp" line="795"/>
        <source>In</source>
        <comment>Z axis (vertical) offset is into material</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEdit.cpp" line="797"/>
        <source>(none)</source>
        <comment>no Z offset</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEdit.cpp" line="1099"/>
        <source>To change fill grouping, disable Flood Fill in the Advanced tab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditDevice.cpp" line="69"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="996"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1050"/>
        <source>Advanced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditDevice.cpp" line="144"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="881"/>
        <source>Min Power (%)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditDevice.cpp" line="154"/>
        <source>High Air</source>
        <comment>enable high air output</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditDevice.cpp" line="155"/>
        <source>Choose between high or low air assist output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditShared.cpp" line="200"/>
        <source>Discard changes?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditShared.cpp" line="201"/>
        <source>Discard the changes made to these layers?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditShared.cpp" line="584"/>
        <source>Inward</source>
        <comment>kerf offset inward toward shape</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditShared.cpp" line="586"/>
        <source>Outward</source>
        <comment>kerf offset outward from shape</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditShared.cpp" line="588"/>
        <source>(off)</source>
        <comment>no kerf offset</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditShared.cpp" line="902"/>
        <source>Switch to Automatic Tabs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditShared.cpp" line="903"/>
        <source>You already have manually placed tabs. Switching to automatic will remove them. Are you sure?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditShared.cpp" line="944"/>
        <source>Clear All Tabs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditShared.cpp" line="945"/>
        <source>This will clear all existing tabs on this layer. Are you sure?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditShared.cpp" line="976"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="940"/>
        <source>Min Tabs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditShared.cpp" line="977"/>
        <source>Tab Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditShared.cpp" line="1167"/>
        <source>Make Default for All Layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditShared.cpp" line="1168"/>
        <source>Are you sure you want to make this the default for all layers on this device?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="843"/>
        <source>Cut Settings Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="844"/>
        <source>Library Link Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="845"/>
        <source>Unlink</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="846"/>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="847"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Un-check this to disable cutting anything on this layer&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="848"/>
        <source>Output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="849"/>
        <source>Add new sub-layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="850"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="852"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="854"/>
        <source>...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="851"/>
        <source>Clone current sub-layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="853"/>
        <source>Remove current sub-layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="855"/>
        <source>Sub-Layer Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="857"/>
        <source>Output Sub-Layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="859"/>
        <source>Laser 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="860"/>
        <source>Laser 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="861"/>
        <source>Speed (mm/sec)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="862"/>
        <source>Maximum travel speed for the laser during this cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="863"/>
        <source>Use the default speed, set on the control panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="864"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="895"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="897"/>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="866"/>
        <source>Enabled = 40w/60w output, disabled = 20w output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="867"/>
        <source>High Power Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="868"/>
        <source>Max Power (%)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="869"/>
        <source>Power to use when the laser is traveling at the desired speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditDevice.cpp" line="158"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="872"/>
        <source>Enable the air assist, if supported</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditDevice.cpp" line="157"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="873"/>
        <source>Air Assist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="874"/>
        <source>Enable the air assist only when cutting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="875"/>
        <source>Auto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="876"/>
        <source>Dynamic Contrast Control - Refine laser power to improve engraving contrast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="878"/>
        <source>DCC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="880"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1009"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1061"/>
        <source>%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="882"/>
        <source>Lowest power the laser will use when slowing for corners</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="885"/>
        <source>Override the air assist speed setting for this layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="886"/>
        <source>Air Assist Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="887"/>
        <source>Pulse Frequency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="888"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="971"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1043"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1076"/>
        <source>kHz</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="889"/>
        <source>Q-Pulse Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="890"/>
        <source>ns</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="891"/>
        <source>Force the laser power to be constant regardless of current movement speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="892"/>
        <source>Constant Power Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="893"/>
        <source>Use the default power, set on the control panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="898"/>
        <source>Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="899"/>
        <source>Override the air assist power setting for this layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="901"/>
        <source>Speed %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="904"/>
        <source>Number of times to repeat this cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="906"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1020"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1101"/>
        <source>Number of Passes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="908"/>
        <source>Amount to offset the Z into the material (or out of it) at the start of cutting - useful for deep cutting, or defocusing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="909"/>
        <source>Z Offset (mm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="910"/>
        <source>Amount to offset the Z into the material (or out of it) at the start of cutting.
Useful for deep cutting, or defocusing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="912"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="915"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1022"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1024"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1071"/>
        <source>(none)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="913"/>
        <source>Z Step per Pass</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="916"/>
        <source>Amount to offset cutting of closed shapes to account for beam thickness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="918"/>
        <source>Kerf Offset (mm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="920"/>
        <source>(off)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="921"/>
        <source>When enabled, creates a dashed cut line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="922"/>
        <source>Perforation Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="923"/>
        <source>When Perforation Mode is enabled, the laser will alternate between cutting and not cutting
for the lengths specified by Cut and Skip, creating a dashed line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="925"/>
        <source>Cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="928"/>
        <source>Skip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="931"/>
        <source>Tabs / Bridges</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="932"/>
        <source>Note: Parameters below are shared with all Cut Sub-Layers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="933"/>
        <source>Tab Generation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="934"/>
        <source>Automatic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="935"/>
        <source>Manual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="936"/>
        <source>Tab Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="937"/>
        <source>Even Spacing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="938"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="990"/>
        <source>Spacing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="939"/>
        <source>Tabs Per Shape</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="941"/>
        <source>Do no exceed given number of tabs per shape when using the Even Spacing option</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="942"/>
        <source>Limit Max Tabs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="943"/>
        <source>Max Tabs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="944"/>
        <source>Tab Cut Power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="945"/>
        <source>This will approximate a lower cut power on tabs by pulsing over the length of the tab instead of just skipping it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="946"/>
        <source>% of max power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="947"/>
        <source>Clear all tabs in the current layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="948"/>
        <source>Clear Tabs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="949"/>
        <source>Do not generate automatic tabs for inner shapes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="950"/>
        <source>Skip Inner Shapes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="952"/>
        <source>Dwell time at the start of a cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="954"/>
        <source>Start Pause Time (ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="956"/>
        <source>Enable &apos;Cut Through&apos; mode for start pause - pause at a set power when starting/ending a cut to help cut thicker materials</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="957"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="963"/>
        <source>Cut Through</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="958"/>
        <source>Dwell time at the end of a cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="960"/>
        <source>End Pause Time (ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="962"/>
        <source>Enable &apos;Cut Through&apos; mode for end pause - pause at a set power when starting/ending a cut to help cut thicker materials</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="964"/>
        <source>Power (%)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="965"/>
        <source>Power to apply for dwell times in Cut Through mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="966"/>
        <source>When cutting closed shapes, continue cutting past the end by this amount on the final pass</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="968"/>
        <source>Overcut (mm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="970"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1042"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1075"/>
        <source>Override PWM Frequency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="972"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1040"/>
        <source>Enable PPI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="973"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1041"/>
        <source>PPI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="974"/>
        <source>Enable an entry line / arc at the beginning of a cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="975"/>
        <source>Add Lead-In</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="976"/>
        <source>The angle for the entry / exit line, or arc, relative to the cut.
Positive numbers are outside the shape, negative numbers are inside.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="977"/>
        <source>Angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="978"/>
        <source>Enable an exit line / arc at the end of a cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="979"/>
        <source>Add Lead-Out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="980"/>
        <source>The length of the entry or exit lines.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="981"/>
        <source>Length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="982"/>
        <source>Lead In/Out style</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="983"/>
        <source>Create a simple line to use as the entry / exit line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="984"/>
        <source>Line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="985"/>
        <source>Use an arc as the entry / exit line, which produces a smoother path.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="986"/>
        <source>Arc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="987"/>
        <source>Dot Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="988"/>
        <source>Time (ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="991"/>
        <source>Amount to offset the U axis for this layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="993"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1045"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1078"/>
        <source>U Offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="995"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1049"/>
        <source>Common</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="999"/>
        <source>Scan in both directions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1001"/>
        <source>Bi-directional fill</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1002"/>
        <source>Scan a cross-hatch pattern (horizontal then vertical) - best with a large interval value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1003"/>
        <source>Cross-Hatch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1004"/>
        <source>Inserts extra moves past the end of scanned vectors to prevent edge burning on GCode based motion controllers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1005"/>
        <source>Distance to overscan, as a percentage of speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1007"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1059"/>
        <source>Overscanning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1011"/>
        <source>Spacing between sucessive lines emitted by the laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1013"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1064"/>
        <source>Line Interval (mm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1015"/>
        <source>Lines per Inch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1016"/>
        <source>Angle to scan (0 = horizontal, 90 = vertical)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1018"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1068"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Scan Angle (deg)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1021"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1070"/>
        <source>ZOffset (mm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1023"/>
        <source>Z-Step per Pass</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1025"/>
        <source>The best choice when scanning shapes at higher speeds, unless they are very far apart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1026"/>
        <source>Fill all shapes in root-level groups at once, independent of other groups</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1027"/>
        <source>Good for scanning shapes that are spread out from each other, or running at lower speeds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1029"/>
        <source>Fill All Shapes at Once</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1031"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1100"/>
        <source>Fill Groups Together</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1033"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1103"/>
        <source>Fill Shapes Individually</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1034"/>
        <source>Ramp Length for ramped sides, used for stamps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1036"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1105"/>
        <source>Ramp Length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1038"/>
        <source>Also ramp the outer line (Disable this for stamp making)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1039"/>
        <source>Ramp Outer Edge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1047"/>
        <source>Useful when scanning at lower speeds - avoids long traversals over empty space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1048"/>
        <source>Flood Fill</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1052"/>
        <source>Image Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1055"/>
        <source>Bi-Directional Scanning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1056"/>
        <source>Invert or negate the image. Useful for engraving acrylic, mirrors, or dark surfaces</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1057"/>
        <source>Negative Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1066"/>
        <source>How many horizontal dots to cut per inch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1067"/>
        <source>DPI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1072"/>
        <source>Enable dot size adjustment when scanning images</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1073"/>
        <source>Dot Width Correction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1074"/>
        <source>Estimated size of your laser spot (do not go larger than your interval value)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1080"/>
        <source>Image Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1087"/>
        <source>Do not resample the image internally - DPI / interval will be directly tied to the size of the image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1088"/>
        <source>Pass-Through</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1089"/>
        <source>Number of halftone shading dots to compute per inch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1091"/>
        <source>Cells per Inch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1094"/>
        <source>Fill all Shapes at Once</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1095"/>
        <source>Angle of halftone shading pattern</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1097"/>
        <source>Halftone Angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1107"/>
        <source>Dither Sample</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1111"/>
        <source>Reset this layer to your stored default settings.
If you hold (Shift) and click this, it will reset to Kerfora&apos;s internal default settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1112"/>
        <source>Reset to Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1113"/>
        <source>Make the current settings the default for this layer color on the current device. (Image and Non-Image settings have independent defaults.)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1114"/>
        <source>Make Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1115"/>
        <source>Make the current settings the default for ALL layers on the current device. (Image and Non-Image settings have independent defaults.)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEdit.cpp" line="1116"/>
        <source>Make Default for All</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CutSettingEditGalvo</name>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditGalvo.cpp" line="61"/>
        <source>Beginner Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditGalvo.cpp" line="100"/>
        <source>Linked to: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditGalvo.cpp" line="146"/>
        <location filename="../ui/cutsettings/CutSettingEditGalvo.cpp" line="147"/>
        <source>Line Interval (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditGalvo.cpp" line="151"/>
        <source>Kerf offset (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditGalvo.cpp" line="155"/>
        <source>Tab Size (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditGalvo.cpp" line="252"/>
        <source>Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditGalvo.cpp" line="293"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="672"/>
        <source>Enable or disable this sublayer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditGalvo.cpp" line="299"/>
        <source>You cannot disable the last or only sub-layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditGalvo.cpp" line="329"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="695"/>
        <source>Show Timings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditGalvo.cpp" line="811"/>
        <source>Hide Timings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditGalvoDevice.cpp" line="105"/>
        <source>Clean whole image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditGalvoDevice.cpp" line="106"/>
        <source>When enabled, cleans the entire image instead of just the recent passes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditGalvoDevice.cpp" line="107"/>
        <source>Clean after # passes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditGalvoDevice.cpp" line="113"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="763"/>
        <source>Flood Fill</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditGalvoDevice.cpp" line="114"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="764"/>
        <source>Useful when scanning at lower speeds - avoids long traversals over empty space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditGalvoDevice.cpp" line="115"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="699"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="756"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="835"/>
        <source>Number of Passes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/CutSettingEditGalvoDevice.cpp" line="186"/>
        <source>Cleanup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="658"/>
        <source>Cut Settings Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="659"/>
        <source>Library Link Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="660"/>
        <source>Unlink</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="661"/>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="662"/>
        <source>Output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="663"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Un-check this to disable cutting anything on this layer&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="664"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="666"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="668"/>
        <source>...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="665"/>
        <source>Add new sub-layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="667"/>
        <source>Clone current sub-layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="669"/>
        <source>Remove current sub-layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="670"/>
        <source>Sub-Layer Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="671"/>
        <source>Output Sub-Layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="674"/>
        <source>Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="675"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="853"/>
        <source>mm/s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="676"/>
        <source>Maximum travel speed for the laser during this cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="677"/>
        <source>Max Power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="678"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="681"/>
        <source>%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="679"/>
        <source>Power to use when the laser is traveling at the desired speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="680"/>
        <source>Min Power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="682"/>
        <source>Lowest power the laser will use when slowing for corners</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="683"/>
        <source>Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="684"/>
        <source>Frequency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="685"/>
        <source>kHz</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="686"/>
        <source>Pulse frequency of the laser source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="687"/>
        <source>Q-Pulse Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="688"/>
        <source>ns</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="689"/>
        <source>Length of time each pulse is on for</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="690"/>
        <source>Number of times to run all sub-layers, in order
(requires &apos;Order by Layer&apos; to be set in optimization settings)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="691"/>
        <source>Global Passes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="694"/>
        <source>Use Laser 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="696"/>
        <source>Show/Hide the galvonometer timing values</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="698"/>
        <source>Number of times to repeat this cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="702"/>
        <source>Perforation Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="703"/>
        <source>When enabled, creates a dashed cut line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="704"/>
        <source>When Perforation Mode is enabled, the laser will alternate between cutting and not cutting
for the lengths specified by Cut and Skip, creating a dashed line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="708"/>
        <source>Cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="709"/>
        <source>Skip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="710"/>
        <source>Enable wobble for this cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="711"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="766"/>
        <source>Wobble</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="713"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="773"/>
        <source>Step</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="714"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="776"/>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="715"/>
        <source>Amount to offset cutting of closed shapes to account for beam thickness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="716"/>
        <source>Kerf offset (mm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="719"/>
        <source>(off)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="720"/>
        <source>Tabs / Bridges</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="721"/>
        <source>Note: Parameters below are shared with all Cut Sub-Layers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="722"/>
        <source>Tab Generation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="723"/>
        <source>Automatic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="724"/>
        <source>Manual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="725"/>
        <source>Tab Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="726"/>
        <source>Even Spacing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="727"/>
        <source>Spacing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="728"/>
        <source>Tabs Per Shape</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="729"/>
        <source>Min Tabs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="730"/>
        <source>Limit Max Tabs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="731"/>
        <source>Do no exceed given number of tabs per shape when using the Even Spacing option</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="732"/>
        <source>Max Tabs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="733"/>
        <source>Tab Cut Power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="734"/>
        <source>% of max power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="735"/>
        <source>This will approximate a lower cut power on tabs by pulsing over the length of the tab instead of just skipping it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="736"/>
        <source>Clear Tabs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="737"/>
        <source>Clear all tabs in the current layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="738"/>
        <source>Skip Inner Shapes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="739"/>
        <source>Do not generate automatic tabs for inner shapes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="742"/>
        <source>Scan in both directions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="743"/>
        <source>Bi-directional fill</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="745"/>
        <source>Cross-Hatch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="746"/>
        <source>Scan a cross-hatch pattern (horizontal then vertical) - best with a large interval value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="747"/>
        <source>Spacing between sucessive lines emitted by the laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="748"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="798"/>
        <source>Line Interval (mm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="751"/>
        <source>Lines per Inch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="752"/>
        <source>Angle to scan (0 = horizontal, 90 = vertical)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="753"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="803"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Scan Angle (deg)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="757"/>
        <source>Amount to change the scan angle with each pass</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="758"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="828"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Angle Increment&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="761"/>
        <source>Auto-Rotate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="762"/>
        <source>Apply the &apos;Angle Increment&apos; value to the cut setting, so additional runs will be offset.
Useful when doing continuous runs for deep engraving.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="768"/>
        <source>The best choice when scanning shapes at higher speeds, unless they are very far apart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="769"/>
        <source>Fill all shapes in root-level groups at once, independent of other groups</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="770"/>
        <source>Good for scanning shapes that are spread out from each other, or running at lower speeds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="771"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="831"/>
        <source>Fill all shapes at once</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="774"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="833"/>
        <source>Fill groups together</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="777"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="836"/>
        <source>Fill shapes individually</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="779"/>
        <source>Enable this, and enter an amount to reduce the emitted width of lasered dots, to compensate for beam size.
Use a value lower than the interval.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="780"/>
        <source>How much to reduce the length of emitted dots.
Use a value lower than the interval.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="781"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="841"/>
        <source>Enable dot-width adjust</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="783"/>
        <source>Ramp Length for ramped sides, used for stamps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="784"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="838"/>
        <source>Ramp Length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="787"/>
        <source>Dot Width:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="790"/>
        <source>Ramp Outer Edge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="791"/>
        <source>Also ramp the outer line (Disable this for stamp making)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="794"/>
        <source>Bi-directional scanning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="796"/>
        <source>Negative Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="797"/>
        <source>Invert or negate the image. Useful for engraving acrylic, mirrors, or dark surfaces</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="801"/>
        <source>How many horizontal dots to cut per inch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="802"/>
        <source>DPI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="805"/>
        <source>Image Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="812"/>
        <source>Pass-Through</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="813"/>
        <source>Do not resample the image internally - DPI / interval will be directly tied to the size of the image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="814"/>
        <source>Enable cleanup pass</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="815"/>
        <source>Enable this to add cleaning passes with different options when using 3D slice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="816"/>
        <source>Number of halftone shading dots to compute per inch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="817"/>
        <source>Cells per inch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="820"/>
        <source>Angle of halftone shading pattern</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="821"/>
        <source>Halftone angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="824"/>
        <source>Min Delay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="825"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="827"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="868"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="873"/>
        <source>ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="826"/>
        <source>Max Delay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="843"/>
        <source>Dot Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="846"/>
        <source>Dither Sample</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="850"/>
        <source>Override Default Timings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="851"/>
        <source>If unchecked the timing values in Device Settings will be used.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="852"/>
        <source>Jump Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="854"/>
        <source>Travel speed when jumping between marking points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="855"/>
        <source>Min Jump Delay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="856"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="859"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="875"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="878"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="881"/>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="884"/>
        <source>us</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="857"/>
        <source>Minimum time to let the mirror settle before marking</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="858"/>
        <source>Max Jump Delay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="860"/>
        <source>Maximum time to let the mirror settle before marking</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="861"/>
        <source>Jump Distance Limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="862"/>
        <source>mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="863"/>
        <source>For jumps longer than this limit, always use the max jump delay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="864"/>
        <source>Delay time before running a shape on this layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="865"/>
        <source>Pause before</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="869"/>
        <source>Delay time after running a shape on this layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="870"/>
        <source>Pause after</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="874"/>
        <source>Laser On TC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="876"/>
        <source>Delay before turing on the laser once a mark move has started. Value can also be negative.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="877"/>
        <source>Laser Off TC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="879"/>
        <source>Delay before turning off the laser after a mark move. Cannot be negative.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="880"/>
        <source>End TC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="882"/>
        <source>Delay at the end of a series of marking moves</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="883"/>
        <source>Polygon TC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="885"/>
        <source>Delay between each line marking move </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="887"/>
        <source>Reset to Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="888"/>
        <source>Reset this layer to your stored default settings.
If you hold (Shift) and click this, it will reset to Kerfora&apos;s internal default settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="889"/>
        <source>Make Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="890"/>
        <source>Make the current settings the default for this layer color on the current device. (Image and Non-Image settings have independent defaults.)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="891"/>
        <source>Make Default for All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/cutsettings/Ui_CutSettingEditGalvo.cpp" line="892"/>
        <source>Make the current settings the default for ALL layers on the current device. (Image and Non-Image settings have independent defaults.)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeformTool</name>
    <message>
        <location filename="../ui/tools/DeformTool.cpp" line="112"/>
        <source>Drag points to deform.  Hold Shift or Ctrl for symmetry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/tools/DeformTool.cpp" line="128"/>
        <source>Deform shapes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceDefinition</name>
    <message>
        <location filename="../document/DeviceDefinition.cpp" line="187"/>
        <source>The device &apos;%1&apos; has a %2 of %3, not a number: %4 mm is used instead.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/DeviceDefinition.cpp" line="200"/>
        <source>The device &apos;%1&apos; has a %2 of %3 mm, outside %4 to %5 mm: %6 mm is used instead.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/DeviceDefinition.cpp" line="326"/>
        <source>The device &apos;%1&apos; has %2 macros: the first %3 are kept, the rest are dropped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/CameraSize.cpp" line="42"/>
        <source>The device &apos;%1&apos; has a %2 of %3, outside 0 to %4 pixels: its camera calibration size is not used.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceDiscoveryWizard</name>
    <message>
        <location filename="../ui/devices/DeviceDiscoveryWizard.cpp" line="233"/>
        <source>Next</source>
        <comment>go to the next page</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DeviceDiscoveryWizard.cpp" line="252"/>
        <source>Device info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DeviceDiscoveryWizard.cpp" line="252"/>
        <source>Type</source>
        <comment>device type</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DeviceDiscoveryWizard.cpp" line="252"/>
        <source>Connection</source>
        <comment>connection type</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DeviceDiscoveryWizard.cpp" line="272"/>
        <source>Add Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DeviceDiscoveryWizard.cpp" line="281"/>
        <source>(Not Supported)</source>
        <comment>unsupported controller type</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DeviceDiscoveryWizard.cpp" line="283"/>
        <source>(DSP)</source>
        <comment>dsp controller type</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DeviceDiscoveryWizard.cpp" line="285"/>
        <source>(Galvo)</source>
        <comment>galvo controller type</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DeviceDiscoveryWizard.cpp" line="287"/>
        <source>(GCode)</source>
        <comment>gcode controller type</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DeviceDiscoveryWizard.cpp" line="299"/>
        <source>No laser was found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DeviceDiscoveryWizard.cpp" line="300"/>
        <source>Check that it is connected and switched on, then press Back to search again,
or press Cancel and set it up by hand with &quot;Add Manually…&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DeviceDiscoveryWizard.cpp" line="323"/>
        <source>The selected device is not currently supported by %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DeviceDiscoveryWizard.cpp" line="339"/>
        <source>Scanning for connected devices...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceSettingsDialog</name>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialog.cpp" line="127"/>
        <location filename="../ui/dialogs/DeviceSettingsDialog.cpp" line="602"/>
        <source>Invalid IP Address/Hostname</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialog.cpp" line="239"/>
        <source>Device settings for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialog.cpp" line="251"/>
        <source>Origin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialog.cpp" line="300"/>
        <source>Kerfora can&apos;t check for existing files in your machine&apos;s memory.
As a result Kerfora can&apos;t tell if it&apos;s overwriting a file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialog.cpp" line="601"/>
        <location filename="../ui/dialogs/DeviceSettingsDialog.cpp" line="610"/>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="108"/>
        <source>Device Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialog.cpp" line="856"/>
        <source>Discard changes?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialog.cpp" line="856"/>
        <source>Discard the changes made to the device settings?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialog.cpp" line="922"/>
        <source>Are you sure?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialog.cpp" line="923"/>
        <source>Support for the M7 command is not enabled in GRBL by default.
This will result in errors unless your version of GRBL has
support for this enabled.  Are you sure you want to do this?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialog.cpp" line="935"/>
        <source>Requires supported firmware</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialog.cpp" line="936"/>
        <source>Please note that the use of GCode clustering requires firmware that supports it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialogOffsets.cpp" line="111"/>
        <source>Large offset entered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialogOffsets.cpp" line="112"/>
        <source>You have entered a large offset, and your units are set to inches.
If you are entering offsets provided with a machine, they are
likely in mm, and should be entered with Kerfora set to mm.

Do you wish to continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialogOffsets.cpp" line="115"/>
        <source>Yes, continue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialogOffsets.cpp" line="115"/>
        <source>No, cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialogOffsets.cpp" line="115"/>
        <source>Don&apos;t show this again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialogOffsets.cpp" line="207"/>
        <source>Write Scanning Offsets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialogOffsets.cpp" line="208"/>
        <source>The scanning offsets could not be written to the controller.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialogOffsets.cpp" line="216"/>
        <source>Export Scanning Offsets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialogOffsets.cpp" line="218"/>
        <location filename="../ui/dialogs/DeviceSettingsDialogOffsets.cpp" line="232"/>
        <source>Scanning Offsets (*.kfso)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialogOffsets.cpp" line="225"/>
        <source>The scanning offsets could not be written to %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialogOffsets.cpp" line="230"/>
        <source>Import Scanning Offsets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialogOffsets.cpp" line="239"/>
        <source>The scanning offsets could not be read from %1:
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialogOffsets.cpp" line="250"/>
        <source>Proceeding will overwrite all existing scanning offsets. Are you sure you want to continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="130"/>
        <source>Working Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="132"/>
        <source>Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="134"/>
        <source>Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="136"/>
        <source>CNC Machine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="137"/>
        <source>Enable this setting if you use a CNC machine with a rear-right origin, and negative workspace coordinates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="139"/>
        <source>Machine Coordinates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="140"/>
        <source>Use when working with a CNC machine that is utilizing a G54 Offset.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="152"/>
        <source>Laser Offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="154"/>
        <source>Enable pointer offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="155"/>
        <source>Enables an offset from your laser to your red-dot pointer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="156"/>
        <source>Offset amount from your laser to your red dot pointer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="157"/>
        <source>X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="159"/>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="162"/>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="616"/>
        <source>mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="160"/>
        <source>Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="163"/>
        <source>Z Focus Offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="177"/>
        <source>Enable U Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="178"/>
        <source>Enable the use of per-layer U Offset on supported controllers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="188"/>
        <source>Machine Units</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="190"/>
        <source>Better for CO2/galvo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="192"/>
        <source>Better for diode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="194"/>
        <source>mm / sec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="194"/>
        <source>mm distances, mm/second speeds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="195"/>
        <source>mm / min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="195"/>
        <source>mm distances, mm/minute speeds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="196"/>
        <source>Inches / sec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="196"/>
        <source>Inch distances, inches/second speeds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="197"/>
        <source>Inches / min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="197"/>
        <source>Inch distances, inches/minute speeds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="198"/>
        <source>Inches / mm/sec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="199"/>
        <source>Use Inch distances, with mm/second speeds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="200"/>
        <source>Inches / mm/min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="201"/>
        <source>Use Inch distances, with mm/minute speeds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="209"/>
        <source>Z Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="211"/>
        <source>Enable Z Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="212"/>
        <source>Enable the use of Material Height, Z Offset, and Z per pass</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="213"/>
        <source>Reverse Z Direction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="214"/>
        <source>Reverse the direction of Z axis moves</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="215"/>
        <source>Relative Z Moves Only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="216"/>
        <source>When enabled, only sends Z axis moves relative to the starting height, instead of absolute values based on material height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="219"/>
        <source>Ostrel Polar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="220"/>
        <source>Enable this if your laser is an Ostrel Polar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="221"/>
        <source>Optimize Z Moves</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="222"/>
        <source>When enabled, only moves the Z when it changes, instead of always returning to the material height after each cut.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="229"/>
        <source>Dimensions / Units</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="234"/>
        <source>General Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="236"/>
        <source>Tab Pulse Width (mm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="239"/>
        <source>When using partially cut tabs, use this base pulse width.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="242"/>
        <source>Enable Job Checklist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="243"/>
        <source>Enable a customized checklist of pre-job tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="244"/>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="245"/>
        <source>Edit job checklist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="246"/>
        <source>Frame Continuously</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="247"/>
        <source>Frame continuously until cancelled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="249"/>
        <source>Overwrite Files on Device by Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="250"/>
        <source>Swap X/Y Output to Laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="251"/>
        <source>For machines with Y-axis extensions, change from portrait to landscape orientation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="254"/>
        <source>Save/Load Rotary Settings with Project Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="255"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;If checked, this device will save and load the rotary configuration with the project file.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="266"/>
        <source>Other options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="276"/>
        <source>Auto-Home on Startup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="277"/>
        <source>When enabled, automatically sends the home command after connecting to your laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="279"/>
        <source>Fast Whitespace Scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="280"/>
        <source>When enabled, uses the speed below to scan over the non-cut areas of an image, if this speed is faster than the engraving speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="284"/>
        <source>The minimum speed to scan over blank areas of an image, if Fast Whitespace Scan is enabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="286"/>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="610"/>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="615"/>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="617"/>
        <source>mm/sec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="289"/>
        <source>Enable $J Jogging</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="290"/>
        <source>Check this box to enable the new $J Grbl jog command, which will respect machine size and soft limits.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="293"/>
        <source>Enable DTR signal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="294"/>
        <source>Check this box to enable the DTR (Data Terminal Ready) signal for serial connections</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="296"/>
        <source>Enable Laser Fire Button</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="297"/>
        <source>Checking this box enables a test firing button that is useful for focusing diode lasers, but is incredibly dangerous for CO2 lasers.
If you enable this, be EXTREMELY careful and use the lowest power setting you can.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="302"/>
        <source>Laser On When Framing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="303"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Checking this box will automatically fire the laser while framing, but is incredibly dangerous for CO2 lasers.&lt;/p&gt;&lt;p&gt;If you enable this, be EXTREMELY careful and use the lowest power setting you can.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="310"/>
        <source>Power value to use when framing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="313"/>
        <source>Enable &apos;Out of Bounds&apos; Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="314"/>
        <source>When enabled, warns if your cut will go outside your laser bed area.
Disable if you do not have homing switches.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="317"/>
        <source>Enable GCode Clustering</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="318"/>
        <source>When enabled, clusters dithered or grayscale output for higher speed - requires supported firmware</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="321"/>
        <source>Reduce Smoothieware Pause Delay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="322"/>
        <source>Smoothieware does not support &apos;Instant Pause&apos;
By breaking long moves into several smaller ones, pause delay is reduced.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="326"/>
        <source>After completing a job, return to this location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="327"/>
        <source>Return to Finish Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="329"/>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="452"/>
        <source>X:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="331"/>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="454"/>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="610"/>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="612"/>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="614"/>
        <source>Y:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="340"/>
        <source>Laser Control Commands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="343"/>
        <source>M106 / M107</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="344"/>
        <source>Use M106 / M107 commands to control PWM output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="345"/>
        <source>M03 / M05</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="346"/>
        <source>Use M03 / M05 commands to control PWM output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="347"/>
        <source>Inline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="348"/>
        <source>Use M03 / M05 commands to turn the laser on &amp; off, with inline power commands on G1 moves
This requires Marlin 2.0 firmware with LASER_POWER_INLINE set at compile time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="356"/>
        <source>Query regularly for laser position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="358"/>
        <source>Air Assist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="360"/>
        <source>Select the command generated to enable air assist.
Note that most versions of GRBL do not support the M7 command.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="362"/>
        <source>M7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="363"/>
        <source>M8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="370"/>
        <source>S-value Max</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="372"/>
        <source>The maximum spindle speed value Kerfora will output, corresponding to 100% power
This must match the $30 setting in GRBL.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="378"/>
        <source>Baud Rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="386"/>
        <source>Network Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="388"/>
        <source>Set the network port value used for IP connections (23 is Telnet)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="393"/>
        <source>Tool Index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="395"/>
        <source>Sets the laser output index for Marlin devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="400"/>
        <source>Transfer mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="402"/>
        <source>Buffered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="403"/>
        <source>Synchronous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="412"/>
        <source>Delay the start of the job to allow time for exhaust fans or other accessories to start.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="414"/>
        <source>Start Delay:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="416"/>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="426"/>
        <source>secs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="423"/>
        <source>Delay after the job completes to allow time for smoke to clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="424"/>
        <source>End Delay:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="433"/>
        <source>Disable the &apos;Min Power is zero&apos; warning for this laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="434"/>
        <source>Laser 1 is RF tube</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="436"/>
        <source>Enable control settings for 2nd laser tube.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="437"/>
        <source>Enable Laser 2 Controls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="439"/>
        <source>Only allow one laser at a time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="445"/>
        <source>Laser 2 is RF tube</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="447"/>
        <source>Enable Laser 2 Offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="448"/>
        <source>Sets the offset to the 2nd laser tube output from the first, allowing
the controller to correct for the offset when using the 2nd tube.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="460"/>
        <source>Increment filename on Send</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="461"/>
        <source>If your filename contains a number, enabling this
will automatically advance the number with each send.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="464"/>
        <source>Disable Start button</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="465"/>
        <source>Disable &quot;Start&quot; job button, requiring the use of &quot;Send&quot; and starting from DSP controller directly.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="468"/>
        <source>Check bounds when framing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="469"/>
        <source>Check that frame moves will be within bounds, if possible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="471"/>
        <source>Network Timeout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="473"/>
        <source>ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="474"/>
        <source>How long to wait for a controller response before giving up - 5000ms is typical</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="480"/>
        <source>IP Address/Hostname:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="483"/>
        <source>IP Address/Hostname to use for an ethernet device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="484"/>
        <source>Scan</source>
        <comment>Scan / Find device on the network</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="490"/>
        <source>Use alternate machine ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="491"/>
        <source>If you get an error saying &quot;Other type file&quot;, try enabling this</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="496"/>
        <source>Scanning Offset Adjust</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="500"/>
        <source>Enable Scanning Offset Adjustment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="503"/>
        <source>Laser 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="505"/>
        <source>Laser 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="512"/>
        <source>Speed</source>
        <comment>laser movement speed</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="513"/>
        <source>Line Shift</source>
        <comment>amount to shift each line relative to previous</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="514"/>
        <source>Initial Offset</source>
        <comment>amount to offset the entire scan</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="528"/>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="529"/>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="530"/>
        <source>Read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="530"/>
        <source>Read offsets from the controller, if supported</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="531"/>
        <source>Import</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="532"/>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="533"/>
        <source>Write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="533"/>
        <source>Write offsets to the controller, if supported</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="546"/>
        <source>Basic Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="551"/>
        <source>Start / End Scripts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="554"/>
        <source>The following GCode will be added to the start and end of each job output. No validation is performed and it is up to the user to ensure the commands will not damage their machine.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="559"/>
        <source>Start GCode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="562"/>
        <source>End GCode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="565"/>
        <source>Additional GCode Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="567"/>
        <source>Use G0 Moves for Overscan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="568"/>
        <source>Emit S Value With Every G1 Command</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="569"/>
        <source>Required for Repetier / Duet boards</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="570"/>
        <source>Fetch Settings on Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="577"/>
        <source>GCode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="584"/>
        <source>Custom GCode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="589"/>
        <source>Simulation Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="592"/>
        <source>These settings are to adjust preview / simulation timing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="594"/>
        <source>They do not affect your controller.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="609"/>
        <source>Maximum Speed X:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="611"/>
        <source>Cut Acceleration X:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="612"/>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="614"/>
        <source>mm/sec^2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="613"/>
        <source>Engrave Acceleration X:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="615"/>
        <source>Rapid Speed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="616"/>
        <source>Corner Accuracy:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="617"/>
        <source>Minimum Corner Speed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="618"/>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="619"/>
        <source>%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="631"/>
        <source>Used to fine tune the simulation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="632"/>
        <source>Used to fine tune the simulation - scales the cut speed by this percentage in the simulation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="634"/>
        <source>Used to fine tune the simulation - scales all motion by this percentage in the simulation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="618"/>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="637"/>
        <source>Cut Speed Scale:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="619"/>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="637"/>
        <source>Global Speed Scale:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="639"/>
        <source>Read From Controller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog.cpp" line="643"/>
        <source>Additional Settings</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceSettingsDialog_Galvo</name>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialog_Galvo.cpp" line="210"/>
        <source>Device settings for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialog_Galvo.cpp" line="418"/>
        <source>Discard changes?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialog_Galvo.cpp" line="418"/>
        <source>Discard the changes made to the device settings?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialog_GalvoCorrection.cpp" line="105"/>
        <source>Load Correction File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialog_GalvoCorrection.cpp" line="105"/>
        <source>Correction File (*.cor)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialog_GalvoCorrection.cpp" line="116"/>
        <source>Invalid correction file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialog_GalvoCorrection.cpp" line="117"/>
        <source>&apos;%1&apos; is not a correction file this device can use.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialog_GalvoCorrection.cpp" line="217"/>
        <source>X axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialog_GalvoCorrection.cpp" line="217"/>
        <source>Y axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialog_GalvoCorrection.cpp" line="219"/>
        <source>Calibrate Galvo 1 (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialog_GalvoCorrection.cpp" line="219"/>
        <source>Calibrate Galvo 2 (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialog_GalvoPorts.cpp" line="110"/>
        <source>High</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DeviceSettingsDialog_GalvoPorts.cpp" line="110"/>
        <source>Low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="162"/>
        <source>Device Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="178"/>
        <source>Field</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="201"/>
        <source>Machine Units</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="228"/>
        <source>Red Dot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="252"/>
        <source>Offset amount from your laser to your red dot pointer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="259"/>
        <source>Galvo Configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="302"/>
        <source>Jump Setting Defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="323"/>
        <source>Delay Defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="340"/>
        <source>Other Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="352"/>
        <source>If checked, this device will save and load the rotary configuration with the project file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="361"/>
        <source>Galvo and Basic Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="366"/>
        <source>IO Ports</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="367"/>
        <source>Laser Source Configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="383"/>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="447"/>
        <source>If you have a 2nd red-dot connected for focusing,</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="448"/>
        <source>set this output pin to the port it&apos;s connected to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="477"/>
        <source>CO2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="477"/>
        <source>Fiber</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="477"/>
        <source>UV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="477"/>
        <source>SPI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="488"/>
        <source>Similar to Laser Leak Handle in EZCad, only enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="489"/>
        <source>the oscillator when a job is executing, not on connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="523"/>
        <source>Ports and Laser Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="528"/>
        <source>Simulation Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="553"/>
        <source>Maximum Speed X:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="554"/>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="556"/>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="558"/>
        <source>Y:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="554"/>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="559"/>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="561"/>
        <source>mm/sec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="555"/>
        <source>Cut Acceleration X:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="556"/>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="558"/>
        <source>mm/sec^2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="557"/>
        <source>Engrave Acceleration X:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="559"/>
        <source>Rapid Speed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="560"/>
        <source>Corner Accuracy:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="560"/>
        <source>mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="561"/>
        <source>Minimum Corner Speed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="562"/>
        <source>Cut Speed Scale:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="562"/>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="563"/>
        <source>%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="563"/>
        <source>Global Speed Scale:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_DeviceSettingsDialog_Galvo.cpp" line="583"/>
        <source>Additional Settings</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DevicesDialog</name>
    <message>
        <location filename="../ui/devices/DevicesDialog.cpp" line="78"/>
        <source>Devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DevicesDialog.cpp" line="81"/>
        <source>Add the laser this program will run: search for it, or add it by hand.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DevicesDialog.cpp" line="89"/>
        <source>Edit…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DevicesDialog.cpp" line="91"/>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DevicesDialog.cpp" line="93"/>
        <source>Duplicate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DevicesDialog.cpp" line="95"/>
        <source>Import…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DevicesDialog.cpp" line="97"/>
        <source>Export…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DevicesDialog.cpp" line="105"/>
        <source>Search for Devices…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DevicesDialog.cpp" line="107"/>
        <source>Add Manually…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DevicesDialog.cpp" line="109"/>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DevicesDialog.cpp" line="231"/>
        <source>Machine Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DevicesDialog.cpp" line="232"/>
        <source>The GRBL controller found is %1 mm wide, as an X-Carve or a Shapeoko is. Is the machine an X-Carve or a Shapeoko?

For those two the device gets the macros &quot;Use Laser&quot; and &quot;Use CNC&quot;, which switch the controller between laser and CNC work.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DevicesDialog.cpp" line="236"/>
        <source>Neither</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DevicesDialog.cpp" line="330"/>
        <source>Device Profile (*.%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DevicesDialog.cpp" line="346"/>
        <source>The current device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DevicesDialog.cpp" line="392"/>
        <source>Delete Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DevicesDialog.cpp" line="396"/>
        <source>&quot;%1&quot; is running a job. It can be deleted once the job has ended.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DevicesDialog.cpp" line="401"/>
        <source>Delete the device &quot;%1&quot;? Its settings, layers and saved positions go with it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DevicesDialog.cpp" line="443"/>
        <location filename="../ui/devices/DevicesDialog.cpp" line="505"/>
        <source>Export Device Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DevicesDialog.cpp" line="443"/>
        <source>The device profile &quot;%1&quot; could not be written (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DevicesDialog.cpp" line="459"/>
        <location filename="../ui/devices/DevicesDialog.cpp" line="491"/>
        <source>Import Device Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DevicesDialog.cpp" line="460"/>
        <source>&quot;%1&quot; is not a readable device profile.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/devices/DevicesDialog.cpp" line="461"/>
        <source>Reason: %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DockShapes</name>
    <message>
        <location filename="../ui/shapeops/DockShapes.cpp" line="90"/>
        <source>Docking operation cancelled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/shapeops/DockShapes.cpp" line="100"/>
        <location filename="../ui/shapeops/DockShapes.cpp" line="246"/>
        <source> shapes docked</source>
        <comment>Number of shapes that have been docked</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/shapeops/DockShapes.cpp" line="171"/>
        <source>Docking </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/shapeops/DockShapes.cpp" line="171"/>
        <source> objects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/shapeops/DockShapes.cpp" line="213"/>
        <source>Dock Shapes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/shapeops/DockShapes.cpp" line="248"/>
        <source>, </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/shapeops/DockShapes.cpp" line="248"/>
        <source> skipped</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DualStarShape</name>
    <message>
        <location filename="../document/shapes/DualStarShape.cpp" line="37"/>
        <source>Ratio2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EULAViewer</name>
    <message>
        <location filename="../ui/dialogs/EULAViewer.cpp" line="31"/>
        <source>End User License Agreement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/EULAViewer.cpp" line="34"/>
        <source>Please read the license agreement. You must accept it to use the program.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/EULAViewer.cpp" line="45"/>
        <source>&amp;Decline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/EULAViewer.cpp" line="47"/>
        <source>&amp;Accept</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/EULAViewer.cpp" line="70"/>
        <source>the agreement, shown again</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EditTextDialog</name>
    <message>
        <location filename="../ui/dialogs/EditTextDialog.cpp" line="21"/>
        <source>Edit Text</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EditWindow</name>
    <message>
        <location filename="../ui/view/EditWindowPrint.cpp" line="106"/>
        <source>Print your design</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EnvSettings</name>
    <message>
        <location filename="../core/EnvSettings.cpp" line="87"/>
        <source>the system&apos;s display scaling</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExternalAxisSetup_Galvo</name>
    <message>
        <location filename="../ui/rotary/ExternalAxisSetup_Galvo.cpp" line="53"/>
        <source>Steps per rotation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/ExternalAxisSetup_Galvo.cpp" line="53"/>
        <source>Steps per mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/ExternalAxisSetup_Galvo.cpp" line="144"/>
        <source>The motor test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_ExternalAxisSetup_Galvo.cpp" line="194"/>
        <source>External Axis Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_ExternalAxisSetup_Galvo.cpp" line="195"/>
        <source>Motor #</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_ExternalAxisSetup_Galvo.cpp" line="196"/>
        <source>Motor 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_ExternalAxisSetup_Galvo.cpp" line="197"/>
        <source>Motor 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_ExternalAxisSetup_Galvo.cpp" line="198"/>
        <source>Axis type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_ExternalAxisSetup_Galvo.cpp" line="199"/>
        <source>Rotating</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_ExternalAxisSetup_Galvo.cpp" line="200"/>
        <source>Linear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_ExternalAxisSetup_Galvo.cpp" line="201"/>
        <source>Axis Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_ExternalAxisSetup_Galvo.cpp" line="202"/>
        <source>Reverse direction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_ExternalAxisSetup_Galvo.cpp" line="203"/>
        <source>Steps per unit:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_ExternalAxisSetup_Galvo.cpp" line="204"/>
        <source>Min Speed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_ExternalAxisSetup_Galvo.cpp" line="205"/>
        <location filename="../ui/rotary/Ui_ExternalAxisSetup_Galvo.cpp" line="207"/>
        <location filename="../ui/rotary/Ui_ExternalAxisSetup_Galvo.cpp" line="212"/>
        <location filename="../ui/rotary/Ui_ExternalAxisSetup_Galvo.cpp" line="217"/>
        <source>Steps/sec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_ExternalAxisSetup_Galvo.cpp" line="206"/>
        <source>Max Speed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_ExternalAxisSetup_Galvo.cpp" line="208"/>
        <source>Acceleration time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_ExternalAxisSetup_Galvo.cpp" line="209"/>
        <source>ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_ExternalAxisSetup_Galvo.cpp" line="210"/>
        <source>Return to start position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_ExternalAxisSetup_Galvo.cpp" line="211"/>
        <source>Return Speed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_ExternalAxisSetup_Galvo.cpp" line="213"/>
        <source>Test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_ExternalAxisSetup_Galvo.cpp" line="214"/>
        <source>Homing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_ExternalAxisSetup_Galvo.cpp" line="215"/>
        <source>Home on start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_ExternalAxisSetup_Galvo.cpp" line="216"/>
        <source>Speed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_ExternalAxisSetup_Galvo.cpp" line="218"/>
        <source>Timeout:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_ExternalAxisSetup_Galvo.cpp" line="219"/>
        <source>Seconds</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FeederOptions</name>
    <message>
        <location filename="../ui/move/Ui_FeederOptions.cpp" line="119"/>
        <source>Auto-feed settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_FeederOptions.cpp" line="120"/>
        <source>Enable Auto-Feed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_FeederOptions.cpp" line="121"/>
        <source>Enable automatic feeding for controllers that support an auto-feed axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_FeederOptions.cpp" line="122"/>
        <source>Feed Before Cutting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_FeederOptions.cpp" line="123"/>
        <source>Perform the feed before cutting instead of after</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_FeederOptions.cpp" line="124"/>
        <source>Pause After Feed Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_FeederOptions.cpp" line="125"/>
        <source>Pause after executing a feed move (not supported by all controllers)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_FeederOptions.cpp" line="126"/>
        <source>Job Height </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_FeederOptions.cpp" line="127"/>
        <source>Y Axis Length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_FeederOptions.cpp" line="128"/>
        <source>Manual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_FeederOptions.cpp" line="129"/>
        <source>Select automatic or manual distance setting for feed distance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_FeederOptions.cpp" line="130"/>
        <source>Manual distance to move the feed table for each job</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_FeederOptions.cpp" line="131"/>
        <source>Amount to offset the feed distance
Useful for automatic feeding to add extra space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_FeederOptions.cpp" line="132"/>
        <source>Distance Adjust</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_FeederOptions.cpp" line="135"/>
        <source>Repeat Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_FeederOptions.cpp" line="136"/>
        <location filename="../ui/move/Ui_FeederOptions.cpp" line="137"/>
        <source>How many times to repeat the job</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_FeederOptions.cpp" line="138"/>
        <source>Delay After Feed (secs)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_FeederOptions.cpp" line="139"/>
        <location filename="../ui/move/Ui_FeederOptions.cpp" line="140"/>
        <source>Amount to delay after feeding</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FilletTool</name>
    <message>
        <location filename="../ui/tools/FilletTool.cpp" line="667"/>
        <source>Round Corner</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FocusTest</name>
    <message>
        <location filename="../ui/testpatterns/FocusTest.cpp" line="136"/>
        <source>Save %1</source>
        <comment>Save &lt;laser file format name&gt;</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/FocusTest.cpp" line="184"/>
        <source>Z axis is not enabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/FocusTest.cpp" line="185"/>
        <source>For the focus test to work, Z axis must be enabled in Laser Tools &gt; Device Settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/FocusTest.cpp" line="197"/>
        <source>No device selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/FocusTest.cpp" line="198"/>
        <source>In order to perform this operation, you need to set up and select a device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_FocusTest.cpp" line="153"/>
        <source>Focus Test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_FocusTest.cpp" line="154"/>
        <source>Start Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_FocusTest.cpp" line="155"/>
        <source>Max Power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_FocusTest.cpp" line="156"/>
        <source>End Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_FocusTest.cpp" line="157"/>
        <source>Min Power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_FocusTest.cpp" line="158"/>
        <source>Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_FocusTest.cpp" line="159"/>
        <source>Steps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_FocusTest.cpp" line="160"/>
        <source>Enable if you have a high power laser and the text is being over burned.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_FocusTest.cpp" line="161"/>
        <source>High Power Laser Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_FocusTest.cpp" line="162"/>
        <source>Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_FocusTest.cpp" line="163"/>
        <source>Frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_FocusTest.cpp" line="164"/>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_FocusTest.cpp" line="165"/>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrameAdvanced</name>
    <message>
        <location filename="../ui/preview/FrameAdvanced.cpp" line="509"/>
        <source>Computing Inner/Outer shapes...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/FrameAdvanced.cpp" line="577"/>
        <source>Count: %0</source>
        <comment>job repeat count</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/FrameAdvanced.cpp" line="606"/>
        <source>Cylinder Correction Enabled: Ø %1, Mirror Dist: %2, %3, %4</source>
        <comment>Mirror Dist is short for Mirror Distance</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/FrameAdvanced.cpp" line="608"/>
        <source>Y axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/FrameAdvanced.cpp" line="608"/>
        <source>X axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/FrameAdvanced.cpp" line="609"/>
        <source>Convex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/FrameAdvanced.cpp" line="609"/>
        <source>Concave</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/FrameAdvanced.cpp" line="619"/>
        <source>Rotary Enabled: Ø %1, %2 steps/rotation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/FrameAdvanced.cpp" line="778"/>
        <source>Laser busy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/FrameAdvanced.cpp" line="778"/>
        <source>The laser did not become ready; the job was not started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/FrameAdvanced.cpp" line="916"/>
        <source>Resume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/FrameAdvanced.cpp" line="916"/>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="185"/>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/FrameAdvanced.cpp" line="1016"/>
        <source>Cannot resume with door open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/FrameAdvanced.cpp" line="1017"/>
        <source>Please close door / check the door switch and try again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="160"/>
        <source>Live Framing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="161"/>
        <source>Bounds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="162"/>
        <source>Trace a rectangle that surrounds the job</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="164"/>
        <source>Hull</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="165"/>
        <source>Trace a rubber-band boundary that surrounds the job</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="168"/>
        <source>Contour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="169"/>
        <source>Trace the actual shapes in the job</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="171"/>
        <source>Frame Individually</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="172"/>
        <source>Frame individual shapes, instead of the job as a whole</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="173"/>
        <source>Image Bounds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="174"/>
        <source>Frame bounds of image based on whitespace and transparency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="175"/>
        <source>Outside Shapes Only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="176"/>
        <source>When using Contour, only trace the outermost shapes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="177"/>
        <source>Tool Layers Only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="178"/>
        <source>Only frame tool layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="179"/>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="180"/>
        <source>Start the job currently being framed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="182"/>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="183"/>
        <source>Cancel execution of the job</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="186"/>
        <source>Pause / Resume the running job</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="188"/>
        <source>Reset Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="189"/>
        <source>Reset repeat count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="190"/>
        <source>Run Continuously</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="191"/>
        <source>Run until stop or pause is pressed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="192"/>
        <source>Current full job cycles that have occurred </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="193"/>
        <source>Repeat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="194"/>
        <source>Repeat job the specified number of times</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="195"/>
        <source>Job repeat count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="197"/>
        <source>When the count gets to this number, halt operation - Useful for externally triggered jobs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameAdvanced.cpp" line="198"/>
        <source>Stop At</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrameContinuous</name>
    <message>
        <location filename="../ui/preview/Ui_FrameContinuous.cpp" line="29"/>
        <location filename="../ui/preview/Ui_FrameContinuous.cpp" line="30"/>
        <source>Framing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_FrameContinuous.cpp" line="31"/>
        <source>Press OK When Finished</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GalvoConfigImport</name>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportReader.cpp" line="24"/>
        <source>&apos;%1&apos; could not be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="32"/>
        <source>Laser Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="33"/>
        <source>Fiber Source Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="34"/>
        <source>Field Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="35"/>
        <source>Field Angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="36"/>
        <source>Galvo 1 is X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="37"/>
        <source>Galvo 1 Bulge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="38"/>
        <source>Galvo 2 Bulge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="39"/>
        <source>Galvo 1 Skew</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="40"/>
        <source>Galvo 2 Skew</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="41"/>
        <source>Galvo 1 Trapezoid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="42"/>
        <source>Galvo 2 Trapezoid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="43"/>
        <source>Galvo 1 Scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="44"/>
        <source>Galvo 2 Scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="45"/>
        <source>Galvo 1 Negate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="46"/>
        <source>Galvo 2 Negate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="47"/>
        <source>Enable PWM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="48"/>
        <source>Max Freq</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="49"/>
        <source>Min Freq</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="50"/>
        <source>Enable Tickle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="51"/>
        <source>Tickle Frequency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="52"/>
        <source>Tickle Pulse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="53"/>
        <source>Enable CO2 FPK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="54"/>
        <source>FPK Start Power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="55"/>
        <source>FPK Increment Power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="56"/>
        <source>SPI Simmer Current</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="57"/>
        <source>Enable Q-Pulse Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="59"/>
        <source>Open MO Delay</source>
        <extracomment>MO = Master Oscillator (noun), Delay is how long to wait for the MO to open.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="60"/>
        <source>Start Marking Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="61"/>
        <source>Start Framing Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="62"/>
        <source>Start Mark High/Low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="63"/>
        <source>Ready Light Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="64"/>
        <source>Ready Light High/Low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="65"/>
        <source>Door Protect Switch Input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="66"/>
        <source>Door Protect High/Low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="67"/>
        <source>Done Mark Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="68"/>
        <source>Done Mark Input High/Low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="69"/>
        <source>Done Mark Pulse Duration (ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="70"/>
        <source>Laser Busy Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="71"/>
        <source>Laser Busy Light High/Low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="72"/>
        <source>Red Light Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="73"/>
        <source>Red Dot High/Low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="74"/>
        <source>Red Dot Always On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="75"/>
        <source>Frame Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="76"/>
        <source>Red Dot Offset X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="77"/>
        <source>Red Dot Offset Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="78"/>
        <source>Red Dot Scale X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="79"/>
        <source>Red Dot Scale Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="80"/>
        <source>Red Dot Rest Pos X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="81"/>
        <source>Red Dot Rest Pos Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="82"/>
        <source>Use COR File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="83"/>
        <source>Correction File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="84"/>
        <source>Laser On Delay uS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="85"/>
        <source>Laser Off Delay uS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="86"/>
        <source>End Delay uS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="87"/>
        <source>Polygon Delay uS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="88"/>
        <source>Jump Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="89"/>
        <source>Min Jump Delay uS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="90"/>
        <source>Max Jump Delay uS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="92"/>
        <source>Max Jump Distance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="251"/>
        <source>No valid laser type found.&lt;br/&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="252"/>
        <source>&lt;span style=&apos;color:red;&apos;&gt;Invalid Laser Type&lt;/span&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="305"/>
        <source>Laser type %1 is not currently supported.&lt;br/&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="306"/>
        <source>&lt;span style=&apos;color:red;&apos;&gt;%1 (Unsupported)&lt;/span&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="315"/>
        <source>Data in specified COR file appears to be corrupt:&lt;br/&gt;%1&lt;br/&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="317"/>
        <source>Unable to locate specified COR file: %1&lt;br/&gt;You will have to manually load your COR file in Device Settings.&lt;br/&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="320"/>
        <source>&lt;span style=&apos;color:red;&apos;&gt;Invalid COR file: %1&lt;/span&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="325"/>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="343"/>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="325"/>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="343"/>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="327"/>
        <source>High</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="327"/>
        <source>Low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="339"/>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="358"/>
        <source>&lt;h4&gt;EZCad Config Summary:&lt;/h4&gt; Click Next if settings are correct.&lt;br/&gt;Otherwise import another config or cancel.&lt;ul&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/GalvoConfigImportSettings.cpp" line="360"/>
        <source>&lt;h4&gt;TARVO/TarvoDesk Config Summary:&lt;/h4&gt; Click Next if settings are correct.&lt;br/&gt;Otherwise import another config or cancel.&lt;ul&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GalvoCorrectionTest</name>
    <message>
        <location filename="../ui/dialogs/Ui_GalvoCorrectionTest.cpp" line="50"/>
        <source>mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_GalvoCorrectionTest.cpp" line="79"/>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_GalvoCorrectionTest.cpp" line="92"/>
        <source>Field</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_GalvoCorrectionTest.cpp" line="94"/>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_GalvoCorrectionTest.cpp" line="96"/>
        <source>X Scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_GalvoCorrectionTest.cpp" line="98"/>
        <source>X Bulge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_GalvoCorrectionTest.cpp" line="100"/>
        <source>X Trapezoid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_GalvoCorrectionTest.cpp" line="102"/>
        <source>X Skew</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_GalvoCorrectionTest.cpp" line="109"/>
        <source>Y Scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_GalvoCorrectionTest.cpp" line="111"/>
        <source>Y Bulge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_GalvoCorrectionTest.cpp" line="113"/>
        <source>Y Trapezoid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_GalvoCorrectionTest.cpp" line="115"/>
        <source>Y Skew</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GalvoCorrectionWizard</name>
    <message>
        <location filename="../ui/wizards/GalvoCorrectionWizard.cpp" line="75"/>
        <source>Next</source>
        <comment>go to the next page</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GalvoCorrectionWizard.cpp" line="159"/>
        <source>%1% of field.  (About 85% to 90% is ideal)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GalvoCorrectionWizard.cpp" line="235"/>
        <source>Calibration pattern missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GalvoCorrectionWizard.cpp" line="236"/>
        <source>The calibration test pattern could not be loaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GalvoCorrectionWizard.cpp" line="411"/>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="280"/>
        <source>X axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GalvoCorrectionWizard.cpp" line="412"/>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="282"/>
        <source>Y axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GalvoCorrectionWizard.cpp" line="413"/>
        <source>(reversed)</source>
        <comment>laser axis is reversed</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GalvoCorrectionWizard.cpp" line="445"/>
        <source>The measurements cannot be solved: check the distances and the box size.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GalvoCorrectionWizard.cpp" line="449"/>
        <source>%1 %2 is outside %3 to %4.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GalvoCorrectionWizard.cpp" line="455"/>
        <source>Scale X (%)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GalvoCorrectionWizard.cpp" line="456"/>
        <source>Scale Y (%)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GalvoCorrectionWizard.cpp" line="457"/>
        <source>Bulge X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GalvoCorrectionWizard.cpp" line="458"/>
        <source>Bulge Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GalvoCorrectionWizard.cpp" line="459"/>
        <source>Trapezoid X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GalvoCorrectionWizard.cpp" line="461"/>
        <source>Trapezoid Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GalvoCorrectionWizard.cpp" line="464"/>
        <source>The field size %1 is not usable.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GalvoCorrectionWizard.cpp" line="467"/>
        <source>Done leaves the device settings as they are.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="104"/>
        <source>Measurements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="109"/>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="144"/>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="145"/>
        <source>mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="110"/>
        <source>Distance %1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="125"/>
        <source>Galvo Lens Calibration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="131"/>
        <source>Field Size &amp; Test Area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="135"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Before you start, make sure you have chosen the correct laser source in the Device Settings window.&lt;/p&gt;&lt;p&gt;You will need material that you can mark with high-contrast, large enough to cover the working area of your laser.&lt;/p&gt;&lt;p&gt;For fiber lasers, black construction paper works well.&lt;br/&gt;For CO2 lasers, you can use white paper.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="142"/>
        <source>Size information:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="146"/>
        <source>80% of field    (about 85% to 90% is ideal)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="147"/>
        <source>Enter the working area of this lens:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="149"/>
        <source>Enter the size of the box to output:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="160"/>
        <source>Laser Output Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="163"/>
        <source>Step 1 - Set output parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="165"/>
        <source>mm/sec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="166"/>
        <source>%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="167"/>
        <source>kHz</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="168"/>
        <source>ns</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="169"/>
        <source>Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="170"/>
        <source>Power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="171"/>
        <source>Frequency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="172"/>
        <source>Q-Pulse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="174"/>
        <source>Step 2 - Test the scale, then mark the output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="176"/>
        <source>Frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="177"/>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="178"/>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="190"/>
        <source>Orientation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="193"/>
        <source>Select the image below that matches the result from your laser.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="195"/>
        <source>Note that only one of these will be an exact match, so choose carefully.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="215"/>
        <source>Click Next when ready.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="223"/>
        <source>Horizontal Measurements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="225"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Carefully measure the distance from each indicated point to the vertical center line.&lt;/p&gt;&lt;p&gt;Enter the measurements in the corresponding boxes on the right.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="232"/>
        <source>Vertical Measurements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="234"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Carefully measure the distance from each indicated point to the horizontal center line.&lt;/p&gt;&lt;p&gt;Enter the measurements in the corresponding boxes on the right.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="243"/>
        <source>Results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="248"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Calibration is complete.  The field size has been adjusted to give you the largest usable area.&lt;/p&gt;&lt;p&gt;Note that outside the specified field for the lens, power may decrease slightly due to increased spot size and reduced focus.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="251"/>
        <source>Field:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="253"/>
        <source>Maximize working area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="255"/>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="256"/>
        <source>175mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="258"/>
        <source>Maximum size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="259"/>
        <source>Recommended:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="269"/>
        <source>100%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="273"/>
        <source>Axis:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="274"/>
        <source>Scale:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="275"/>
        <source>Bulge:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="276"/>
        <source>Trapezoid:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="277"/>
        <source>Skew:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="280"/>
        <source>Galvo 1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="282"/>
        <source>Galvo 2:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_GalvoCorrectionWizard.cpp" line="291"/>
        <source>Click &apos;Done&apos; to apply these results to your device settings.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GalvoRefusal</name>
    <message>
        <location filename="../ui/rotary/GalvoRefusal.cpp" line="13"/>
        <source>%1 was not done: no galvo board is connected.
Connect the board, then try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/GalvoRefusal.cpp" line="16"/>
        <source>%1 was not done: the galvo board is busy or refused it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/GalvoRefusal.cpp" line="22"/>
        <source>Not done</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GetTargetFilenameDialog</name>
    <message>
        <location filename="../ui/dialogs/GetTargetFilenameDialog.cpp" line="32"/>
        <source>Kerfora can&apos;t check existing files in your machine&apos;s memory.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_GetTargetFilenameDialog.cpp" line="29"/>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_GetTargetFilenameDialog.cpp" line="32"/>
        <source>Filename: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_GetTargetFilenameDialog.cpp" line="39"/>
        <source>Overwrite Files by Default</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Glowmark2CalibrateWizard</name>
    <message>
        <location filename="../ui/wizards/GlowmarkCalibrateWizard.cpp" line="148"/>
        <source>Glowmark2 Calibration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkCalibrateWizard.cpp" line="153"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Glowmark 2 not detected. Ensure it is turned on and connected via USB.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkCalibrateWizard.cpp" line="161"/>
        <source>Remove the rubber aperture nozzle.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkCalibrateWizard.cpp" line="167"/>
        <source>Choose the type of support you are using:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkCalibrateWizard.cpp" line="169"/>
        <source>Position a FOCUS calibration card in the center of your workspace.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkCalibrateWizard.cpp" line="173"/>
        <source>Silicone Mats (10mm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkCalibrateWizard.cpp" line="174"/>
        <source>Metal Cutting Tray (26mm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkCalibrateWizard.cpp" line="182"/>
        <source>Close the lid and press the laser &apos;Enable&apos; button on the right corner.
It will light up RED when enabled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkCalibrateWizard.cpp" line="189"/>
        <source>Choose the numbers that correspond with the thinnest lines and enter their values below:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkCalibrateWizard.cpp" line="192"/>
        <source>Thinnest vertical line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkCalibrateWizard.cpp" line="195"/>
        <source>Thinnest horizontal line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkCalibrateWizard.cpp" line="200"/>
        <source>Computed calibration value:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkCalibrateWizard.cpp" line="206"/>
        <source>Re-attach the aperture nozzle.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkCalibrateWizard.cpp" line="258"/>
        <source>Computed calibration value: %1 mm</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Glowmark2TestFire</name>
    <message>
        <location filename="../ui/dialogs/Glowmark2TestFire.cpp" line="42"/>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Glowmark2TestFire.cpp" line="53"/>
        <source>Power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Glowmark2TestFire.cpp" line="69"/>
        <source>Macro</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Glowmark2TestFire.cpp" line="156"/>
        <source>Laser still on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Glowmark2TestFire.cpp" line="156"/>
        <source>The laser could not be switched off. Switch it off at the machine.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Glowmark3CalibrateWizard</name>
    <message>
        <location filename="../ui/wizards/GlowmarkCalibrateWizard.cpp" line="299"/>
        <source>Glowmark Pro Calibration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkCalibrateWizard.cpp" line="304"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Glowmark Pro not detected. Ensure it is turned on and connected via USB.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkCalibrateWizard.cpp" line="313"/>
        <source>Position a focus calibration card in the centre of the cutting tray and close the lid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkCalibrateWizard.cpp" line="319"/>
        <source>Press the function button to start the calibration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkCalibrateWizard.cpp" line="326"/>
        <source>Select the number above the thinnest section of the horizontal line:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkCalibrateWizard.cpp" line="328"/>
        <source>Thinnest point:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Glowmark3Protocol</name>
    <message>
        <location filename="../laser/gcode/Protocol_Glowmark3_Card.cpp" line="121"/>
        <source>Enter a name for the target file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Glowmark3WifiWizard</name>
    <message>
        <location filename="../ui/dialogs/Glowmark3WifiWizard.cpp" line="66"/>
        <source>Glowmark Pro WIFI Wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Glowmark3WifiWizard.cpp" line="71"/>
        <source>Your Glowmark Pro is scanning for WIFI networks...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Glowmark3WifiWizard.cpp" line="75"/>
        <location filename="../ui/dialogs/Glowmark3WifiWizard.cpp" line="117"/>
        <source>Retry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Glowmark3WifiWizard.cpp" line="85"/>
        <source>Please select your WIFI network and click &apos;Next&apos;:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Glowmark3WifiWizard.cpp" line="113"/>
        <source>Attempting connection...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Glowmark3WifiWizard.cpp" line="187"/>
        <source>Enter the network password for %1 and click &apos;Next&apos;:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Glowmark3WifiWizard.cpp" line="307"/>
        <source>Connection successful</source>
        <comment>wifi connection message</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Glowmark3WifiWizard.cpp" line="321"/>
        <source>Connection failed - Password likely incorrect</source>
        <comment>wifi connection message</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GlowmarkCalibrateWizardBase</name>
    <message>
        <location filename="../ui/wizards/GlowmarkCalibrateWizard.cpp" line="102"/>
        <source>Glowmark detected. You are ready to start the calibration process.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkCalibrateWizard.cpp" line="106"/>
        <source>Glowmark not detected. Ensure it is turned on and connected via USB.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GlowmarkLensCleanWizard</name>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="139"/>
        <source>Glowmark 2 Lens Clean Wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="151"/>
        <source>This wizard will guide you through cleaning your Glowmark 2 lens.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="153"/>
        <source>IMPORTANT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="153"/>
        <source>Before you can proceed, your Glowmark 2 must be powered on and connected to Kerfora.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="165"/>
        <source>STEP 1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="165"/>
        <source>Detach the lens housing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="166"/>
        <source>Locate the set screw on the back of the laser unit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="167"/>
        <source>Loosen this screw with the </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="167"/>
        <source>1.5mm hex tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="167"/>
        <source>, releasing the Lens Housing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="168"/>
        <source>STEP 2:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="168"/>
        <source>Remove the lens housing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="169"/>
        <source>Support the </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="169"/>
        <source>Lens Housing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="169"/>
        <source> with one hand.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="170"/>
        <source>Press Continue to raise the Laser Unit and release the Lens Housing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="171"/>
        <source>STEP 3:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="171"/>
        <source>Protect the lens housing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="172"/>
        <source>Wrap a sheet of lens tissue around the lens housing. This will prevent you from getting fingerprints onto any of the glass surfaces.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="173"/>
        <source>Remove the silicone Aperture Nozzle.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="174"/>
        <source>STEP 4:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="174"/>
        <source>Remove the Achromatic Lens.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="175"/>
        <source>Use the lens removal tool to carefully unscrew the lens retaining ring which holds the achromatic lens in place.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="176"/>
        <source>Always hold the lens by its sides. Never touch the clear surfaces with anything other than a lens tissue.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="177"/>
        <source>STEP 5:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="177"/>
        <source>Examine the Achromatic Lens.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="178"/>
        <source>Examine the lens for any signs of scratches or discoloration.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="179"/>
        <source>Take note of the surface curvature of the two sides of your lens. One side is less curved than the other. When returning the lens to the Lens Housing, this flatter side must face downward.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="180"/>
        <source>STEP 6:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="180"/>
        <source>Clean the Achromatic Lens.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="181"/>
        <source>Using a fresh Lens Wipe, clean surfaces of the Achromatic Lens.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="182"/>
        <source>Wait for the lens to completely dry and then use the pad of the Lens pen to remove any residue that may be left behind by the wipe.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="183"/>
        <source>STEP 7:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="183"/>
        <source>Re-Install the Achromatic Lens.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="184"/>
        <source>Return the Achromatic Lens to the Lens Housing, ensuring the flatter of the two sides is facing outward.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="185"/>
        <source>Fasten Lens Retaining Ring with the Lens Removal Tool.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="186"/>
        <source>STEP 8:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="186"/>
        <source>Re-Install the Aperture Nozzle.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="187"/>
        <source>Return the Aperture Nozzle to the Lens Housing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="188"/>
        <source>Check to make sure the Aperture Nozzle is seated evenly in its groove.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="189"/>
        <source>STEP 9:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="189"/>
        <source>Re-Insert the Lens Housing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="190"/>
        <source>Holding the Lens Housing by the Aperture Nozzle, return it to the inside of the Laser Unit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="191"/>
        <source>Press Continue to lower the Laser Unit over the Lens Housing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="192"/>
        <source>STEP 10:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="192"/>
        <source>Re-Attach the Lens Housing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="193"/>
        <source>Align the set screw and the recess in the lens housing very carefully.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="194"/>
        <source>Push the Lens housing up until the aperture nozzle is pressed firmly against the Laser Unit and fasten set screw.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="195"/>
        <source>Remove the hex tool and press Continue.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="207"/>
        <source>Well done!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="207"/>
        <source>The lens cleaning process is now complete.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="208"/>
        <source>We recommend performing the optics calibration process after each</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="209"/>
        <source>lens cleaning, as the focal point of the laser may have shifted slightly.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GlowmarkLensCleanWizard2</name>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="261"/>
        <source>Glowmark 2 Lens Clean Wizard (Gen 2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="274"/>
        <source>Step 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="274"/>
        <source>: Remove the lens</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="275"/>
        <source>Remove the silicone nozzle.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="275"/>
        <source>Unscrew the lens cap by turning it in a clockwise direction.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="278"/>
        <source>Step 2:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="278"/>
        <source>  Lens orientation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="279"/>
        <source>Note the lens orientation, and position of the O-ring.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="281"/>
        <source>Step 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="281"/>
        <source>: Clean the lens</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="282"/>
        <source>Using a fresh lens wipe, gently clean the surfaces of the lens.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="283"/>
        <source>Once the lens is dry, use a sheet of lens tissue to remove any residue.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="286"/>
        <source>Step 4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="286"/>
        <source>: Reassemble the lens cap.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="287"/>
        <source>Place the O-ring and lens back into the lens cap.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="287"/>
        <source>Ensure the curved side of the lens is facing as shown.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="290"/>
        <source>Step 5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="290"/>
        <source>: Reinstall lens.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="291"/>
        <source>Reinstall lens by screwing it counter-clockwise into the lens housing.  Do not over-tighten.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkLensCleanWizard.cpp" line="292"/>
        <source>Reinstall silicone nozzle.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GlowmarkWirelessWizard</name>
    <message>
        <location filename="../ui/wizards/GlowmarkWirelessWizard.cpp" line="81"/>
        <source>Glowmark WiFi scanner</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkWirelessWizard.cpp" line="87"/>
        <source>Make sure your Glowmark 2 is powered on, then click Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkWirelessWizard.cpp" line="97"/>
        <location filename="../ui/wizards/GlowmarkWirelessWizard.cpp" line="232"/>
        <source>Possible Glowmark devices found:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkWirelessWizard.cpp" line="109"/>
        <source>Update WiFi Firmware</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkWirelessWizard.cpp" line="112"/>
        <source>Scan again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkWirelessWizard.cpp" line="182"/>
        <source>Scanning subnet of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/GlowmarkWirelessWizard.cpp" line="231"/>
        <source>(none found)</source>
        <comment>No devices found when scanning</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GridArrayDialog</name>
    <message>
        <location filename="../ui/dialogs/GridArrayDialog.cpp" line="43"/>
        <source>Grid Array</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/GridArrayDialog.cpp" line="117"/>
        <source>Columns</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/GridArrayDialog.cpp" line="118"/>
        <source>Rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/GridArrayDialog.cpp" line="119"/>
        <source>Column spacing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/GridArrayDialog.cpp" line="120"/>
        <source>Row spacing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/GridArrayDialog.cpp" line="121"/>
        <source>Virtual Array</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/GridArrayDialog.cpp" line="122"/>
        <source>Group Results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/GridArrayDialog.cpp" line="123"/>
        <source>Select Results</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HeadCameraAlignmentWizard</name>
    <message>
        <location filename="../ui/camera/HeadCameraAlignmentWizard.cpp" line="355"/>
        <source>Use the arrow buttons to jog until the target pattern is roughly in the middle of the preview.  Click Next when ready.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/HeadCameraAlignmentWizard.cpp" line="358"/>
        <source>Alignment complete. Double-click a point in the view to jog there and verify the accuracy.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/HeadCameraAlignmentWizard.cpp" line="359"/>
        <source>Bad Alignment. Please go back and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/HeadCameraAlignmentWizard.cpp" line="360"/>
        <source>Double-click to align the marker with the new grid location.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/HeadCameraAlignmentWizard.cpp" line="382"/>
        <source>Double-click the center of the target pattern.  When the marker is accurately placed, click Next.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/HeadCameraAlignmentWizard.cpp" line="386"/>
        <source>Double-click the line crossing labeled &apos;1&apos;, near the center of the pattern.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/HeadCameraAlignmentWizard.cpp" line="394"/>
        <source>Double-click the line crossing labeled &apos;2&apos;, near the center of the pattern.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/HeadCameraAlignmentWizard.cpp" line="401"/>
        <location filename="../ui/camera/HeadCameraAlignmentWizard.cpp" line="424"/>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="311"/>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/HeadCameraAlignmentWizard.cpp" line="403"/>
        <source>Double-click near the four markers to align them to the center of the nearest grid corners.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/HeadCameraAlignmentWizard.cpp" line="412"/>
        <location filename="../ui/camera/HeadCameraAlignmentWizard.cpp" line="445"/>
        <source>Finish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/HeadCameraAlignmentWizard.cpp" line="440"/>
        <source>Set the scale so the entire image is filled with &apos;good&apos; pixels.  Click Next when ready.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/HeadCameraAlignmentWizard.cpp" line="688"/>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="290"/>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/HeadCameraAlignmentWizard.cpp" line="692"/>
        <source>Resume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/HeadCameraAlignmentWizard.cpp" line="867"/>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="90"/>
        <source>Head-Mounted Camera Alignment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/HeadCameraAlignmentWizard.cpp" line="868"/>
        <source>The calibration is stored in the device settings but could not be copied to the machine.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="121"/>
        <source>Jog Y+</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="122"/>
        <source>Jog X-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="123"/>
        <source>Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="124"/>
        <source>Jog X+</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="125"/>
        <source>Jog Y-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="126"/>
        <source>Jog Z+</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="127"/>
        <source>Jog Z-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="138"/>
        <source>Distance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="141"/>
        <source>Z-Distance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="151"/>
        <source>Save Z Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="159"/>
        <source>Position:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="160"/>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="161"/>
        <source>0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="162"/>
        <source>Auto Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="163"/>
        <source>Samples:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="168"/>
        <source>frames</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="178"/>
        <source>Scale:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="184"/>
        <source>pixels per mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="199"/>
        <source>First, we&apos;re going to engrave a small pattern to find the offset between the camera and the laser.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="206"/>
        <source>Manual Alignment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="207"/>
        <source>Automated Alignment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="217"/>
        <source>Pattern</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="219"/>
        <source>Tag Size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="222"/>
        <source>Text Size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="225"/>
        <source>Enable Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="241"/>
        <source>Speed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="244"/>
        <source>Power:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="246"/>
        <source>%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="247"/>
        <source> Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="262"/>
        <source>Filled labels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="264"/>
        <source>Grid lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="267"/>
        <source>Height Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="269"/>
        <source>Support Height:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="272"/>
        <source>Material Thickness:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="283"/>
        <source>Laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="285"/>
        <source>Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="286"/>
        <source>Frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="287"/>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="288"/>
        <source>Send</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="289"/>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="291"/>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="301"/>
        <source>Instructions:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="309"/>
        <source>status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_HeadCameraAlignmentWizard.cpp" line="310"/>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HelpCommands</name>
    <message>
        <location filename="../ui/mainwindow/HelpCommands.cpp" line="103"/>
        <source>CorelDraw macro setup help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/HelpCommands.cpp" line="104"/>
        <source>The guide &quot;%1&quot; is not installed with this copy of Kerfora (it is looked for in %2).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HelpData</name>
    <message>
        <location filename="../ui/dialogs/HelpData.cpp" line="139"/>
        <source>Support Data Instance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/HelpData.cpp" line="140"/>
        <source>Support data is from v%1 which does not match the version of this install.
This may not work as intended!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_HelpData.cpp" line="38"/>
        <source>Support Data Viewer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_HelpData.cpp" line="48"/>
        <source>Load Support Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_HelpData.cpp" line="58"/>
        <source>Launch Instance with Prefs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_HelpData.cpp" line="60"/>
        <source>Copy JSON to Clipboard</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HelpDialog</name>
    <message>
        <location filename="../ui/dialogs/HelpDialog.cpp" line="91"/>
        <source>&lt;h2&gt;%1&lt;/h2&gt;&lt;p&gt;Version %2&lt;/p&gt;&lt;p&gt;The documentation of every window and tool is on the &lt;a href=&quot;%3&quot;&gt;documentation site&lt;/a&gt;. Press F1 over a tool or a panel to open its own page.&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/HelpDialog.cpp" line="100"/>
        <source>&lt;h3&gt;First start&lt;/h3&gt;&lt;ul&gt;&lt;li&gt;Add your laser in the Devices window: search for it, or add it by hand.&lt;/li&gt;&lt;li&gt;Every shape belongs to a cut layer; set each layer&apos;s speed and power in the Cuts / Layers panel.&lt;/li&gt;&lt;li&gt;Preview the job before you start it, and never leave a running laser alone.&lt;/li&gt;&lt;/ul&gt;&lt;h3&gt;In this version (%1)&lt;/h3&gt;&lt;ul&gt;&lt;li&gt;Help &amp;gt; Quick Help and Notes opens this window again; its About tab names the libraries the program is built from, with their licences.&lt;/li&gt;&lt;li&gt;Help &amp;gt; End User License Agreement shows the licence agreement at any time; a start asks you to accept it again only when its text has changed.&lt;/li&gt;&lt;li&gt;A text can be edited in a window of its own: choose &quot;Edit Text Shape&quot; from the design view&apos;s right-click menu, or turn on &quot;Selection Double-Click Shows Text Edit Dialog&quot; in the settings and double-click the text.&lt;/li&gt;&lt;li&gt;&quot;udpnotify &amp;lt;file&amp;gt;&quot;, installed beside the program, opens a file in the Kerfora that is running, or starts Kerfora with it; the file-dialog helper &quot;filepicker&quot; is installed with it.&lt;/li&gt;&lt;/ul&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/HelpDialog.cpp" line="125"/>
        <source>&lt;h2&gt;%1&lt;/h2&gt;&lt;p&gt;Version %2&lt;br&gt;Build: %3 (%4)&lt;/p&gt;&lt;p&gt;Built from these libraries, under their own licences:&lt;/p&gt;&lt;table cellspacing=&quot;4&quot;&gt;%5&lt;/table&gt;&lt;p&gt;The galvo SDK library shipped beside the program (libgvc2dll) uses these libraries, under their own licences:&lt;/p&gt;&lt;table cellspacing=&quot;4&quot;&gt;%6&lt;/table&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/HelpDialog.cpp" line="132"/>
        <source>local</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/HelpDialog.cpp" line="141"/>
        <source>Help and Notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/HelpDialog.cpp" line="147"/>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/HelpDialog.cpp" line="148"/>
        <source>Notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/HelpDialog.cpp" line="149"/>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HotKeyEditor</name>
    <message>
        <location filename="../ui/dialogs/HotKeyEditor.cpp" line="58"/>
        <source>Uncategorized</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/HotKeyEditor.cpp" line="94"/>
        <source> Menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/HotKeyEditor.cpp" line="96"/>
        <source> Toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/HotKeyEditor.cpp" line="189"/>
        <source>%0 is already used by %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/HotKeyEditor.cpp" line="195"/>
        <source>%0 uses an un-modified character key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/HotKeyEditor.cpp" line="225"/>
        <source>%1 Hotkey file (*.%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/HotKeyEditor.cpp" line="227"/>
        <source>Export Hotkeys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/HotKeyEditor.cpp" line="227"/>
        <source>Import Hotkeys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/HotKeyEditor.cpp" line="238"/>
        <source>Hotkeys Not Saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/HotKeyEditor.cpp" line="239"/>
        <source>The shortcuts could not be written to
%1

They stay in effect until the program ends.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/HotKeyEditor.cpp" line="261"/>
        <source>Are you sure?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/HotKeyEditor.cpp" line="262"/>
        <source>This will reset all shortcut keys back to their original values.
Are you sure?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_HotKeyEditor.cpp" line="44"/>
        <source>Hotkey Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_HotKeyEditor.cpp" line="47"/>
        <source>Categories:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_HotKeyEditor.cpp" line="53"/>
        <source>Commands:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_HotKeyEditor.cpp" line="58"/>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_HotKeyEditor.cpp" line="64"/>
        <source>Command</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_HotKeyEditor.cpp" line="64"/>
        <source>Shortcut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_HotKeyEditor.cpp" line="71"/>
        <source>Select a command, click in the window below, then type the new shortcut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_HotKeyEditor.cpp" line="75"/>
        <source>Shortcut:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_HotKeyEditor.cpp" line="80"/>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_HotKeyEditor.cpp" line="88"/>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_HotKeyEditor.cpp" line="90"/>
        <source>Import</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_HotKeyEditor.cpp" line="97"/>
        <source>Reset All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_HotKeyEditor.cpp" line="98"/>
        <source>Reset all hotkeys to their original values</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IntervalTest</name>
    <message>
        <location filename="../ui/testpatterns/Ui_IntervalTest.cpp" line="201"/>
        <source>Interval Test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_IntervalTest.cpp" line="202"/>
        <source>Speed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_IntervalTest.cpp" line="203"/>
        <source>mm/sec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_IntervalTest.cpp" line="204"/>
        <source>Min Interval:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_IntervalTest.cpp" line="205"/>
        <location filename="../ui/testpatterns/Ui_IntervalTest.cpp" line="209"/>
        <location filename="../ui/testpatterns/Ui_IntervalTest.cpp" line="212"/>
        <source>mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_IntervalTest.cpp" line="206"/>
        <source>Power:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_IntervalTest.cpp" line="207"/>
        <source>%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_IntervalTest.cpp" line="208"/>
        <source>Max Interval:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_IntervalTest.cpp" line="210"/>
        <source>Steps:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_IntervalTest.cpp" line="211"/>
        <source>Size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_IntervalTest.cpp" line="213"/>
        <source>Simple Fill</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_IntervalTest.cpp" line="214"/>
        <source>Dithered Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_IntervalTest.cpp" line="215"/>
        <source>Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_IntervalTest.cpp" line="216"/>
        <source>Frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_IntervalTest.cpp" line="217"/>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_IntervalTest.cpp" line="218"/>
        <source>Send</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_IntervalTest.cpp" line="219"/>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>JoinShapes</name>
    <message>
        <location filename="../document/shapeops/JoinShapes.cpp" line="140"/>
        <source>Join Lines</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KelvoDeviceInfo</name>
    <message>
        <location filename="../ui/dialogs/KelvoDeviceInfo.cpp" line="30"/>
        <source>Kelvo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/KelvoDeviceInfo.cpp" line="46"/>
        <source>Kelvo Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/KelvoDeviceInfo.cpp" line="49"/>
        <source>Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/KelvoDeviceInfo.cpp" line="50"/>
        <source>Software Version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/KelvoDeviceInfo.cpp" line="51"/>
        <source>Hardware Version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/KelvoDeviceInfo.cpp" line="54"/>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/KelvoDeviceInfo.cpp" line="57"/>
        <source>Room Temperature:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/KelvoDeviceInfo.cpp" line="58"/>
        <source>Outlet Temperature:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/KelvoDeviceInfo.cpp" line="59"/>
        <source>Tank Temperature:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/KelvoDeviceInfo.cpp" line="60"/>
        <source>Refresh</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LaserFilesWidget</name>
    <message>
        <location filename="../ui/docks/LaserFilesWidget.cpp" line="75"/>
        <source>Queue</source>
        <comment>Queue selected file for execution</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/LaserFilesWidget.cpp" line="77"/>
        <location filename="../ui/docks/Ui_LaserFilesWidget.cpp" line="117"/>
        <source>Start</source>
        <comment>Start running selected file</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/LaserFilesWidget.cpp" line="121"/>
        <source>Refresh failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/LaserFilesWidget.cpp" line="123"/>
        <source>The controller did not send its file list. Press Refresh to see the files it keeps now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/LaserFilesWidget.cpp" line="124"/>
        <source>The controller did not send its file list. The list shows what it last sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/LaserFilesWidget.cpp" line="204"/>
        <source>Are you sure you want to delete &apos;%1&apos;?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/LaserFilesWidget.cpp" line="205"/>
        <source>Are you sure you want to delete the selected files?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/LaserFilesWidget.cpp" line="206"/>
        <source>Delete file(s)?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/LaserFilesWidget.cpp" line="234"/>
        <source>Delete failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/LaserFilesWidget.cpp" line="235"/>
        <source>The controller did not delete &apos;%1&apos;. The selected files still to be deleted were left as they are.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/LaserFilesWidget.cpp" line="246"/>
        <source>Delete all files?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/LaserFilesWidget.cpp" line="247"/>
        <source>Are you sure you want to delete all hosted files?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/Ui_LaserFilesWidget.cpp" line="112"/>
        <source>File List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/Ui_LaserFilesWidget.cpp" line="113"/>
        <source>Name</source>
        <comment>name of file on laser</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/Ui_LaserFilesWidget.cpp" line="114"/>
        <source>Info</source>
        <comment>info about file on laser</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/Ui_LaserFilesWidget.cpp" line="116"/>
        <source>Refresh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/Ui_LaserFilesWidget.cpp" line="118"/>
        <source>Upload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/Ui_LaserFilesWidget.cpp" line="119"/>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/Ui_LaserFilesWidget.cpp" line="120"/>
        <source>Calc Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/Ui_LaserFilesWidget.cpp" line="121"/>
        <source>Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/Ui_LaserFilesWidget.cpp" line="123"/>
        <source>Delete All Files</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LaserStatus</name>
    <message>
        <location filename="../ui/widgets/LaserStatus.cpp" line="175"/>
        <source>Ready</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/LaserStatus.cpp" line="177"/>
        <source>Busy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/LaserStatus.cpp" line="179"/>
        <source>Running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/LaserStatus.cpp" line="181"/>
        <source>Locked (alarm %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/LaserStatus.cpp" line="181"/>
        <source>Locked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/LaserStatus.cpp" line="183"/>
        <source>Not answering</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/LaserStatus.cpp" line="185"/>
        <source>Paused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/LaserStatus.cpp" line="187"/>
        <source>Waiting for controller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/LaserStatus.cpp" line="189"/>
        <source>Disconnected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/LaserStatus.cpp" line="199"/>
        <source>%1 / %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/LaserStatus.cpp" line="207"/>
        <source>Feeder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/LaserStatus.cpp" line="209"/>
        <source>Auto Feed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/LaserStatus.cpp" line="211"/>
        <source>Print and Cut (scaled)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/LaserStatus.cpp" line="211"/>
        <source>Print and Cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/LaserStatus.cpp" line="213"/>
        <source>Mirrored</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LayerPaletteFile</name>
    <message>
        <location filename="../document/LayerPaletteFile.cpp" line="26"/>
        <source>the built-in layer colours</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LensCalibrationWizard</name>
    <message>
        <location filename="../ui/camera/LensCalibrationWizard.cpp" line="93"/>
        <source>(None - do full calibration)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/LensCalibrationWizard.cpp" line="94"/>
        <source>(None - precalibrated camera)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/LensCalibrationWizard.cpp" line="95"/>
        <source>(Current calibration - reset resolution)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/LensCalibrationWizard.cpp" line="96"/>
        <source>(Current calibration - rotate back 90 degrees)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/LensCalibrationWizard.cpp" line="297"/>
        <location filename="../ui/camera/LensCalibrationWizard.cpp" line="309"/>
        <source>Finish</source>
        <comment>Finish the calibration / close the window</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/LensCalibrationWizard.cpp" line="323"/>
        <source>Skip</source>
        <comment>Skip this calibration step</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/LensCalibrationWizard.cpp" line="342"/>
        <location filename="../ui/camera/Ui_LensCalibrationWizard.cpp" line="212"/>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/LensCalibrationWizard.cpp" line="395"/>
        <source>Capturing image...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/LensCalibrationWizard.cpp" line="420"/>
        <source>Pattern found</source>
        <comment>circle pattern detected</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/LensCalibrationWizard.cpp" line="421"/>
        <source>Pattern NOT found</source>
        <comment>circle pattern not detected</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/LensCalibrationWizard.cpp" line="423"/>
        <source>Noisy image (honeycomb visible?)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/LensCalibrationWizard.cpp" line="425"/>
        <source>%1 Markers found</source>
        <comment>calibration pattern detected</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/LensCalibrationWizard.cpp" line="426"/>
        <source>Pattern NOT found</source>
        <comment>calibration pattern not detected</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/LensCalibrationWizard.cpp" line="428"/>
        <source>Image %1 (%2 x %3) %4</source>
        <comment>Calibration feedback - capture index, width x height, pattern status)</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/LensCalibrationWizard.cpp" line="437"/>
        <location filename="../ui/camera/LensCalibrationWizard.cpp" line="444"/>
        <source> - try again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/LensCalibrationWizard.cpp" line="439"/>
        <source> - Great! Click Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/LensCalibrationWizard.cpp" line="440"/>
        <source> - Not bad! Click Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/LensCalibrationWizard.cpp" line="452"/>
        <source>Processing image...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/LensCalibrationWizard.cpp" line="466"/>
        <source>Next</source>
        <comment>advance to the next capture</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/LensCalibrationWizard.cpp" line="478"/>
        <source>Capture</source>
        <comment>Capture calibration image button</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/LensCalibrationWizard.cpp" line="510"/>
        <location filename="../ui/camera/Ui_LensCalibrationWizard.cpp" line="53"/>
        <source>Lens Calibration Wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/LensCalibrationWizard.cpp" line="511"/>
        <source>The calibration is stored in the device settings but could not be copied to the machine.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_LensCalibrationWizard.cpp" line="75"/>
        <source>Camera View:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_LensCalibrationWizard.cpp" line="104"/>
        <source>Use Preset:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_LensCalibrationWizard.cpp" line="110"/>
        <source>Calibration Pattern:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_LensCalibrationWizard.cpp" line="114"/>
        <source>Circles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_LensCalibrationWizard.cpp" line="115"/>
        <source>AprilTags 6x9</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_LensCalibrationWizard.cpp" line="125"/>
        <source>Standard Lens</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_LensCalibrationWizard.cpp" line="127"/>
        <source>Select this if your camera uses a standard, non distorting lens</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_LensCalibrationWizard.cpp" line="129"/>
        <source>Fisheye Lens</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_LensCalibrationWizard.cpp" line="131"/>
        <source>Select this option if your camera has a high-distortion fisheye lens</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_LensCalibrationWizard.cpp" line="138"/>
        <source>You can use one of the presets if you have an official Kerfora camera, though full calibration may give slightly better results.

If you wish to use a preset, choose the one for your camera type and lens, then click the &apos;Next&apos; button below.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_LensCalibrationWizard.cpp" line="150"/>
        <source>Click here to download the calibration pattern</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_LensCalibrationWizard.cpp" line="159"/>
        <source>Place the calibration pattern in the camera view roughly as shown, and click &apos;Capture&apos;. Try to get the lowest score possible - 0.5 or less is ideal.  With a score of 10.0 or less, you can click next to continue.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_LensCalibrationWizard.cpp" line="166"/>
        <source>Honeycomb check enabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_LensCalibrationWizard.cpp" line="167"/>
        <source>Turn this off if you keep getting &quot;Honeycomb visible&quot; but you do not have a honeycomb bed showing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_LensCalibrationWizard.cpp" line="171"/>
        <source>Capture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_LensCalibrationWizard.cpp" line="188"/>
        <source>That&apos;s it!  You&apos;re finished!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_LensCalibrationWizard.cpp" line="191"/>
        <source>Click Finish to close the wizard and store your camera calibration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_LensCalibrationWizard.cpp" line="196"/>
        <source>We recommend that you run the camera alignment wizard next.
Click the Align Camera button below to go there next.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_LensCalibrationWizard.cpp" line="200"/>
        <source>Align Camera</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_LensCalibrationWizard.cpp" line="208"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/camera/Ui_LensCalibrationWizard.cpp" line="210"/>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LineTool</name>
    <message>
        <location filename="../ui/tools/LineTool.cpp" line="431"/>
        <source>New Line</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MachineSettings</name>
    <message>
        <location filename="../ui/dialogs/MachineSettings.cpp" line="100"/>
        <source>Communication with controller failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/MachineSettings.cpp" line="104"/>
        <source>No controller settings returned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/MachineSettings.cpp" line="112"/>
        <source>Controller settings read successfully</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/MachineSettings.cpp" line="223"/>
        <source>Controller settings changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/MachineSettings.cpp" line="231"/>
        <source>Safety warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/MachineSettings.cpp" line="232"/>
        <source>Editing vendor settings is potentially dangerous to you and your machine.
Settings stored here can affect both operation and safety of the laser.
Changes may result in damage to the machine, and/or its safety rating.By choosing to continue, you acknowledge that you understand this.

Do you wish to continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/MachineSettings.cpp" line="256"/>
        <location filename="../ui/dialogs/MachineSettings.cpp" line="282"/>
        <source>Controller settings failed to write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/MachineSettings.cpp" line="261"/>
        <location filename="../ui/dialogs/Ui_MachineSettings.cpp" line="37"/>
        <source>Machine Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/MachineSettings.cpp" line="262"/>
        <source>The backup of the controller settings could not be written. Write to the controller anyway?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/MachineSettings.cpp" line="285"/>
        <source>Controller settings written successfully, reconnecting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/MachineSettings.cpp" line="332"/>
        <location filename="../ui/dialogs/MachineSettings.cpp" line="338"/>
        <source>Save Machine Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/MachineSettings.cpp" line="332"/>
        <location filename="../ui/dialogs/MachineSettings.cpp" line="349"/>
        <source>Machine Settings (*.kfset)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/MachineSettings.cpp" line="339"/>
        <source>The machine settings could not be written to %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/MachineSettings.cpp" line="349"/>
        <source>Load Machine Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/MachineSettings.cpp" line="390"/>
        <source>Settings have changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/MachineSettings.cpp" line="391"/>
        <source>One or more of the loaded settings are different than those in your controller.
Would you like to write the new settings?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/MachineSettingsFile.cpp" line="170"/>
        <source>Settings file could not be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/MachineSettingsFile.cpp" line="200"/>
        <source>Settings file belongs to a %1 controller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/MachineSettingsFile.cpp" line="222"/>
        <source>Settings not all loaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <location filename="../ui/dialogs/MachineSettingsFile.cpp" line="223"/>
        <source>%n value(s) of &apos;%1&apos; were not used: %2</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <location filename="../ui/dialogs/MachineSettingsFile.cpp" line="251"/>
        <source>not on or off, but %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/MachineSettingsFile.cpp" line="261"/>
        <location filename="../ui/dialogs/MachineSettingsFile.cpp" line="270"/>
        <source>not a number it can hold, but %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/MachineSettingsFile.cpp" line="278"/>
        <source>not a text, but %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/MachineSettingsFile.cpp" line="288"/>
        <source>no choice named %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MacroDock</name>
    <message>
        <location filename="../ui/docks/MacroDock.cpp" line="14"/>
        <source>Macros</source>
        <comment>Shortcut buttons to run more complex device instructions</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MacroWidget</name>
    <message>
        <location filename="../ui/docks/MacroWidget.cpp" line="30"/>
        <source>Macro &quot;%1&quot; not sent: it holds the control character %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/MacroWidget.cpp" line="32"/>
        <source>Macro &quot;%1&quot; not sent: the controller cannot take the character %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/MacroWidget.cpp" line="35"/>
        <source>Macro &quot;%1&quot; not sent: the controller would take the character %2 as a command of its own.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/MacroWidget.cpp" line="62"/>
        <source>Manage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/MacroWidget.cpp" line="94"/>
        <source>Click &quot;Manage&quot; to add custom macros.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../ui/mainwindow/JobBuild.cpp" line="181"/>
        <source>Writing %1 of %2 Mb...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindow.cpp" line="343"/>
        <location filename="../ui/mainwindow/MainWindowLanguage.cpp" line="245"/>
        <source>XPos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindow.cpp" line="343"/>
        <location filename="../ui/mainwindow/MainWindowLanguage.cpp" line="245"/>
        <source>YPos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindow.cpp" line="358"/>
        <location filename="../ui/mainwindow/MainWindowLanguage.cpp" line="249"/>
        <source>Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindow.cpp" line="358"/>
        <location filename="../ui/mainwindow/MainWindowLanguage.cpp" line="249"/>
        <source>Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindow.cpp" line="384"/>
        <location filename="../ui/mainwindow/MainWindowLanguage.cpp" line="257"/>
        <source>Rotate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindow.cpp" line="405"/>
        <location filename="../ui/mainwindow/MainWindowLanguage.cpp" line="266"/>
        <source>Move</source>
        <comment>Status Bar</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindow.cpp" line="405"/>
        <source>Allow drag-movement of selected objects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindow.cpp" line="406"/>
        <location filename="../ui/mainwindow/MainWindowLanguage.cpp" line="268"/>
        <source>Size</source>
        <comment>Status Bar</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindow.cpp" line="406"/>
        <source>Allow drag-scaling of selected objects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindow.cpp" line="407"/>
        <location filename="../ui/mainwindow/MainWindowLanguage.cpp" line="270"/>
        <source>Rotate</source>
        <comment>Status Bar</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindow.cpp" line="407"/>
        <source>Allow drag-rotation of selected objects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindow.cpp" line="408"/>
        <location filename="../ui/mainwindow/MainWindowLanguage.cpp" line="272"/>
        <source>Shear</source>
        <comment>Status Bar</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindow.cpp" line="408"/>
        <source>Allow drag-shearing of selected objects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindow.cpp" line="450"/>
        <source>the default profile alone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindow.cpp" line="728"/>
        <source>Confirm Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindow.cpp" line="728"/>
        <source>You are currently streaming to your device. Are you sure you want to close?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowArrays.cpp" line="157"/>
        <location filename="../ui/mainwindow/MainWindowArrays.cpp" line="158"/>
        <source>Create Circular Array</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowArrays.cpp" line="221"/>
        <location filename="../ui/mainwindow/MainWindowArrays.cpp" line="223"/>
        <source>Edit Grid Array</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowArrays.cpp" line="231"/>
        <location filename="../ui/mainwindow/MainWindowArrays.cpp" line="251"/>
        <location filename="../ui/mainwindow/MainWindowArrays.cpp" line="261"/>
        <location filename="../ui/mainwindow/MainWindowArrays.cpp" line="266"/>
        <source>Create Grid Array</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowArrays.cpp" line="258"/>
        <source>Edit and Flatten Grid Array</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowArrays.cpp" line="333"/>
        <source>Flatten Virtual Grid Array</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowArrays.cpp" line="335"/>
        <source>Flatten Grid Array</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowArrays.cpp" line="400"/>
        <source>Offset shapes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowArrays.cpp" line="401"/>
        <source>Offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowAutoSave.cpp" line="121"/>
        <source>Auto-save in progress...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowAutoSave.cpp" line="139"/>
        <source>the project could not be written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowAutoSave.cpp" line="177"/>
        <source>Auto-save could not be written to %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowAutoSave.cpp" line="192"/>
        <source>Auto-save written to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowBundles.cpp" line="39"/>
        <source>Support Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowBundles.cpp" line="40"/>
        <source>Support Data has been copied to the clipboard. Please paste into support ticket.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowBundles.cpp" line="61"/>
        <source>%1 Bundle (*.%2 *.%3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowBundles.cpp" line="65"/>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="119"/>
        <source>Import Bundle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowClipboard.cpp" line="260"/>
        <source>Locked shapes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowClipboard.cpp" line="261"/>
        <source>Some shapes in your selection are locked.
To delete, select the shapes, right-click, choose &apos;Unlock Selected Shapes&apos;
Then you can delete them as usual.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowConvertCommands.cpp" line="75"/>
        <source>Convert shapes to paths</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowConvertCommands.cpp" line="144"/>
        <source>Convert shapes to bitmap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowConvertCommands.cpp" line="160"/>
        <source>Convert to Cut plans the cuts for the current device: choose a device first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowConvertCommands.cpp" line="164"/>
        <source>Convert to Cut works on the selection: select the shapes to convert first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowConvertCommands.cpp" line="300"/>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="518"/>
        <source>Crop Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowCutList.cpp" line="68"/>
        <source>Layer</source>
        <comment>cut layer</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowCutList.cpp" line="69"/>
        <source>Mode</source>
        <comment>cut type</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowCutList.cpp" line="70"/>
        <source>Spd/Pwr</source>
        <comment>speed/power</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowCutList.cpp" line="71"/>
        <source>Output</source>
        <comment>enable layer output?</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowCutList.cpp" line="72"/>
        <source>Show</source>
        <comment>show layer?</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowCutList.cpp" line="73"/>
        <source>Air</source>
        <comment>air assist?</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowCutList.cpp" line="78"/>
        <source>Multi</source>
        <comment>Multiple setting types are selected</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowCutList.cpp" line="93"/>
        <source>Set high/low air assist for this layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowCutList.cpp" line="94"/>
        <source>Enable/Disable air assist for this layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowCutList.cpp" line="188"/>
        <source>Choose whether shapes on this layer are traced along the line, filled in, or both</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowCutList.cpp" line="290"/>
        <location filename="../ui/mainwindow/MainWindowCutList.cpp" line="364"/>
        <source>Image</source>
        <comment>type of cut</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowCutList.cpp" line="311"/>
        <source>Enable/Disable including this layer when computing the
origin location for framing operations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowCutList.cpp" line="318"/>
        <source>Enable/Disable sending this layer to the laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowCutList.cpp" line="321"/>
        <source>Enable/Disable showing this layer in the edit window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowCutList.cpp" line="287"/>
        <location filename="../ui/mainwindow/MainWindowCutList.cpp" line="367"/>
        <source>Tool</source>
        <comment>type of cut</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowDevice.cpp" line="165"/>
        <source>Enable Red Light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowDevice.cpp" line="455"/>
        <location filename="../ui/mainwindow/MainWindowLanguage.cpp" line="292"/>
        <source>Focus Height</source>
        <comment>Height used for laser focusing</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowDevice.cpp" line="496"/>
        <location filename="../ui/mainwindow/MainWindowLanguage.cpp" line="284"/>
        <source>Save %1</source>
        <comment>Save &lt;laser file format name&gt;</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowDevice.cpp" line="499"/>
        <location filename="../ui/mainwindow/MainWindowLanguage.cpp" line="290"/>
        <source>Run %1</source>
        <comment>Run / execute &lt;laser file format name&gt;</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowDevice.cpp" line="527"/>
        <source>Queue</source>
        <comment>Send the file and Queue it for execution</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowDevice.cpp" line="528"/>
        <source>Queue GCode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowDeviceCommands.cpp" line="67"/>
        <source>No device configured</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowDeviceCommands.cpp" line="68"/>
        <source>You have not selected a device from the devices list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowDeviceCommands.cpp" line="118"/>
        <source>Camera system change</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowDeviceCommands.cpp" line="119"/>
        <source>The camera system change will not take effect until you restart %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowDeviceCommands.cpp" line="147"/>
        <location filename="../ui/mainwindow/MainWindowJob.cpp" line="176"/>
        <location filename="../ui/mainwindow/MainWindowLayerCommands.cpp" line="395"/>
        <source>No device selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowDeviceCommands.cpp" line="147"/>
        <source>You cannot change device settings without a device selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowDeviceCommands.cpp" line="345"/>
        <source>9 Point Correction calibrates a galvo lens: the current device is not a galvo laser.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowDeviceCommands.cpp" line="381"/>
        <source>Choose Camera First</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowDeviceCommands.cpp" line="382"/>
        <source>Select a camera in the Camera Control window before running any wizards</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowDeviceCommands.cpp" line="475"/>
        <source>Glowmark2 Calibration value</source>
        <comment>dialog title for &apos;Glowmark2 calibration offset&apos; window</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowDeviceCommands.cpp" line="476"/>
        <source>Calibration Z Offset</source>
        <comment>height offset value for focus calibration</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowDeviceCommands.cpp" line="512"/>
        <source>Firmware files (*.bin)</source>
        <comment>Glowmark Pro firmware</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowDeviceCommands.cpp" line="512"/>
        <source>Firmware files (*.bin)</source>
        <comment>Glowmark 2 firmware</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowDeviceCommands.cpp" line="513"/>
        <source>Select a firmware file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowDeviceCommands.cpp" line="523"/>
        <location filename="../ui/mainwindow/MainWindowImport.cpp" line="52"/>
        <location filename="../ui/mainwindow/MainWindowJob.cpp" line="692"/>
        <source>Open failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowDeviceCommands.cpp" line="523"/>
        <source>There was an error opening &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowDeviceCommands.cpp" line="545"/>
        <source>Restart Machine</source>
        <comment>Firmware update process</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowDeviceCommands.cpp" line="546"/>
        <source>Restart your machine now. Firmware update may take 5-10sec</source>
        <comment>Firmware update process</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowDeviceCommands.cpp" line="570"/>
        <source>There was an error reading the status information from the controller.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowDeviceCommands.cpp" line="571"/>
        <source>Controller Status Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowExport.cpp" line="59"/>
        <source>Export selected vectors to file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowExport.cpp" line="61"/>
        <source>Export project vectors to file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowExport.cpp" line="91"/>
        <source>Nothing exported</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowExport.cpp" line="92"/>
        <source>Only a bitmap can be saved as a %1 picture.
Nothing was written to &apos;%2&apos;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowExport.cpp" line="107"/>
        <source>Unknown file type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowExport.cpp" line="108"/>
        <source>%1 cannot write files of type &apos;%2&apos;.
Nothing was written to &apos;%3&apos;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowExport.cpp" line="164"/>
        <source>Nothing to save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowExport.cpp" line="165"/>
        <source>There is no camera capture in the background of the workspace.
Update the overlay from the camera first, then save it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowExport.cpp" line="176"/>
        <source>Nothing to print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowExport.cpp" line="177"/>
        <source>The project holds no shapes: there is nothing to print.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/JobOutputBounds.cpp" line="139"/>
        <location filename="../ui/mainwindow/MainWindowFraming.cpp" line="268"/>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="65"/>
        <source>Nothing Selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/JobOutputBounds.cpp" line="140"/>
        <location filename="../ui/mainwindow/MainWindowFraming.cpp" line="268"/>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="66"/>
        <source>You have &apos;Cut Selected Graphics&apos; enabled, but have not selected anything.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/JobOutputBounds.cpp" line="141"/>
        <location filename="../ui/mainwindow/MainWindowFraming.cpp" line="269"/>
        <source>Turn off Cut Selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowFraming.cpp" line="273"/>
        <location filename="../ui/mainwindow/MainWindowJob.cpp" line="406"/>
        <source>No shapes in bounds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowFraming.cpp" line="274"/>
        <location filename="../ui/mainwindow/MainWindowJob.cpp" line="407"/>
        <source>You have no shapes within the work area of your machine set to output.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/JobOutputBounds.cpp" line="148"/>
        <location filename="../ui/mainwindow/MainWindowFraming.cpp" line="277"/>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="382"/>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="465"/>
        <source>No Layers set to Output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/JobOutputBounds.cpp" line="148"/>
        <location filename="../ui/mainwindow/MainWindowFraming.cpp" line="277"/>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="382"/>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="464"/>
        <source>You have no layers in your project set to output.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowGrouping.cpp" line="74"/>
        <source>Computing Inner/Outer shapes...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowGrouping.cpp" line="183"/>
        <source>No duplicates found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowGrouping.cpp" line="183"/>
        <source>No duplicate shapes found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowGrouping.cpp" line="186"/>
        <source>Duplicates found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowGrouping.cpp" line="187"/>
        <source>%1 duplicate shapes were found - would you like to delete them?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowGrouping.cpp" line="222"/>
        <source>No overlaps found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowGrouping.cpp" line="222"/>
        <source>No overlapping lines found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowGrouping.cpp" line="226"/>
        <source>Overlaps found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowGrouping.cpp" line="226"/>
        <source>%1 overlapping lines were found - would you like to delete them?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowGrouping.cpp" line="251"/>
        <source>Delete overlapping lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowImport.cpp" line="76"/>
        <location filename="../ui/mainwindow/MainWindowTrace.cpp" line="214"/>
        <source>Import a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowImport.cpp" line="100"/>
        <source>Import %1 Project?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowImport.cpp" line="101"/>
        <source>You are about to import the vectors from another %1 project into your
empty project. This will lose the cut settings and import ONLY the shapes.
Did you mean to &apos;Open&apos; the project file instead?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowImport.cpp" line="105"/>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="52"/>
        <source>&amp;Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowImport.cpp" line="105"/>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="57"/>
        <source>&amp;Import</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowImport.cpp" line="105"/>
        <location filename="../ui/mainwindow/MainWindowLibrary.cpp" line="88"/>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="156"/>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowImport.cpp" line="129"/>
        <source>Import </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowImport.cpp" line="165"/>
        <source>Unable to open image &apos;%1&apos;: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowImport.cpp" line="169"/>
        <source>Unable to open image &apos;%1.%2&apos;, file is possibly too large or corrupt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowImport.cpp" line="170"/>
        <source>Unable to open image &apos;%1.%2&apos;, file is possibly corrupt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowImport.cpp" line="180"/>
        <source>%1 doesn&apos;t recognize the extension %2
in filename: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowImport.cpp" line="189"/>
        <location filename="../ui/mainwindow/MainWindowImport.cpp" line="204"/>
        <source>There was an error opening %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowImport.cpp" line="209"/>
        <location filename="../ui/mainwindow/MainWindowImport.cpp" line="229"/>
        <source>Nothing imported</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowImport.cpp" line="210"/>
        <source>The file ended after %1 of its %2 bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowImport.cpp" line="227"/>
        <source>File imported in %1 milliseconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowImport.cpp" line="236"/>
        <source>the file is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowImport.cpp" line="247"/>
        <source>Import Crash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowImport.cpp" line="247"/>
        <source>The import failed spectacularly.
The crash has been averted, but we recommend that you save and restart %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowImport.cpp" line="256"/>
        <source>Nothing was imported from %1:
%2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowImport.cpp" line="258"/>
        <source>it holds nothing that can be imported</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowImport.cpp" line="282"/>
        <source>Import an image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowImport.cpp" line="282"/>
        <location filename="../ui/mainwindow/MainWindowTrace.cpp" line="212"/>
        <source>Image files (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJob.cpp" line="76"/>
        <source>Transfer failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJob.cpp" line="77"/>
        <source>There was a problem sending data to the laser.
The machine may be busy or paused.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJob.cpp" line="177"/>
        <source>In order to perform this operation, you need to set up and select a device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJob.cpp" line="275"/>
        <source>Could not connect to laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJob.cpp" line="276"/>
        <source>I was unable to ask your laser its current Z height value, so
the starting Z height will be the Material Height setting in the main cut list.
Do you wish to continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJob.cpp" line="302"/>
        <source>Material Thickness set near zero</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJob.cpp" line="303"/>
        <source>You are using a GWeike Cloud controller, and have your material thickness set very close to zero.
If this is incorrect, it could cause your laser head to impact the material. Do you want to continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJob.cpp" line="316"/>
        <source>Cut out of bounds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJob.cpp" line="332"/>
        <source>The laser&apos;s position could not be read, so the job&apos;s bounds could not be checked - Continue anyway?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJob.cpp" line="359"/>
        <source>Cut might be out of bounds - Continue anyway?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJob.cpp" line="361"/>
        <source>Cut might be out of bounds due to overscan settings - Continue anyway?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJob.cpp" line="399"/>
        <source>Shapes crossing machine bounds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJob.cpp" line="400"/>
        <source>One or more shapes are crossing the edge of the machine workspace
and will not be sent. Continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJob.cpp" line="485"/>
        <source>The job could not be built for this device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJob.cpp" line="489"/>
        <source>Job not built</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJob.cpp" line="672"/>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="97"/>
        <source>No device found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJob.cpp" line="673"/>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="93"/>
        <source>The laser does not appear to be connected to your computer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJob.cpp" line="678"/>
        <source>Open %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJob.cpp" line="693"/>
        <source>%1 was unable to open &apos;%2&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJob.cpp" line="736"/>
        <source>Save %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJob.cpp" line="753"/>
        <source>Writing ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/ExportFiles.cpp" line="97"/>
        <location filename="../ui/mainwindow/MainWindowJob.cpp" line="768"/>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="442"/>
        <location filename="../ui/mainwindow/MainWindowTrace.cpp" line="203"/>
        <source>Save failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/ExportFiles.cpp" line="106"/>
        <source>Save bitmap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/ExportFiles.cpp" line="106"/>
        <source>Bitmap files (*.png *.bmp)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJob.cpp" line="769"/>
        <source>%1 was unable to write to &apos;%2&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="53"/>
        <source>No communication port chosen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="54"/>
        <source>Please choose a communication port to connect to
in the drop down that says &apos;(Choose)&apos; in the Laser window.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="95"/>
        <source>The laser does not appear to be connected to your computer.
Make sure it is plugged in, and any required drivers are installed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="103"/>
        <source>Cannot resume with door open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="103"/>
        <source>Cannot start with door open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="104"/>
        <source>Please close door / check the door switch and try again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="114"/>
        <source>Confirm Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="195"/>
        <source>Controller locked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="196"/>
        <source>The controller is locked after an alarm. Home the machine, or unlock it, then start again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="197"/>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="496"/>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="508"/>
        <source>Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="197"/>
        <source>Unlock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="197"/>
        <location filename="../ui/mainwindow/MainWindowTrace.cpp" line="247"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="215"/>
        <source>Laser mode is off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="216"/>
        <source>Laser mode is off on the controller ($32=0): the beam stays on during rapid moves between shapes and will mark the work. Start anyway?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="269"/>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="298"/>
        <location filename="../ui/mainwindow/MainWindowMessages.cpp" line="128"/>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1742"/>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="489"/>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="305"/>
        <location filename="../ui/mainwindow/MainWindowMessages.cpp" line="271"/>
        <source>Resume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="370"/>
        <source>Nothing Selected within bounds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="371"/>
        <source>You have &apos;Cut Selected Graphics&apos; enabled, but nothing in your
selection is within the working area of the machine.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="377"/>
        <source>No Layers set to Output within bounds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="378"/>
        <source>None of the shapes in the enabled layers
are within the working area of the machine.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="462"/>
        <source>You have no layers in your project set to output
or all shapes are crossing or outside the workspace boundary.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="530"/>
        <source>The job log could not be written to %1: the job runs, but it is not logged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="544"/>
        <source>Sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="549"/>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="583"/>
        <source>Unknown: the driver did not say how the job ended</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowJobButtons.cpp" line="585"/>
        <source>Unknown: the program let the device go while the job ran</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLanguage.cpp" line="215"/>
        <source>&amp;Recent Projects</source>
        <comment>recent project files menu item name</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLanguage.cpp" line="267"/>
        <source>Allow drag-movement of selected objects</source>
        <comment>Status Bar</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLanguage.cpp" line="269"/>
        <source>Allow drag-scaling of selected objects</source>
        <comment>Status Bar</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLanguage.cpp" line="271"/>
        <source>Allow drag-rotation of selected objects</source>
        <comment>Status Bar</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLanguage.cpp" line="273"/>
        <source>Allow drag-shearing of selected objects</source>
        <comment>Status Bar</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLayerCommands.cpp" line="216"/>
        <source>Disable this layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLayerCommands.cpp" line="216"/>
        <source>Enable this layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLayerCommands.cpp" line="217"/>
        <source>Disable all layers but this one</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLayerCommands.cpp" line="220"/>
        <source>Show this layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLayerCommands.cpp" line="220"/>
        <source>Hide this layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLayerCommands.cpp" line="221"/>
        <source>Hide all layers but this one</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLayerCommands.cpp" line="224"/>
        <source>Flash the content on this layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLayerCommands.cpp" line="294"/>
        <source>Enable all cut layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLayerCommands.cpp" line="294"/>
        <source>Disable all cut layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLayerCommands.cpp" line="300"/>
        <source>Hide all cut layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLayerCommands.cpp" line="300"/>
        <source>Show all cut layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLayerCommands.cpp" line="315"/>
        <source>Invert enabled cut layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLayerCommands.cpp" line="330"/>
        <source>Invert visible cut layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLayerCommands.cpp" line="335"/>
        <source>Enable all air assist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLayerCommands.cpp" line="340"/>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1710"/>
        <source>Disable all air assist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLayerCommands.cpp" line="345"/>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1715"/>
        <source>Invert all air assist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLayerCommands.cpp" line="357"/>
        <source>Delete Layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLayerCommands.cpp" line="358"/>
        <source>Are you sure you want to delete this layer and all its objects?
(Hold Shift when clicking the delete button to bypass this)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLayerCommands.cpp" line="395"/>
        <source>You cannot change layer settings without a device selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowMessages.cpp" line="254"/>
        <source>Start Marking triggered, but nothing selected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowMessages.cpp" line="258"/>
        <source>Start Marking triggered, but no layers set to output.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowMessages.cpp" line="270"/>
        <source>Door opened - automatically paused.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowOutputModes.cpp" line="27"/>
        <source>Rotary setting update successful</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowOutputModes.cpp" line="27"/>
        <source>Rotary setting update failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowPalette.cpp" line="225"/>
        <source>Switch to Tool layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowPalette.cpp" line="226"/>
        <source>You have manually placed tabs on the selected shapes and switching to a Tool layer will cause those tabs to be lost. Are you sure?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowPalette.cpp" line="249"/>
        <source>Switch to Automatic Tabs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowPalette.cpp" line="250"/>
        <source>You already have manually placed tabs in the selected shapes and the new cut layer uses automatic tabs. You will lose the manually placed tabs. Are you sure?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowPorts.cpp" line="56"/>
        <source>(Auto)</source>
        <comment>software can make an automatic selection</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowPorts.cpp" line="59"/>
        <source>(Choose)</source>
        <comment>user needs to choose an option</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowPorts.cpp" line="92"/>
        <source>PORT #:%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowPorts.cpp" line="367"/>
        <source>Exclude %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowPorts.cpp" line="368"/>
        <source>Include %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowPorts.cpp" line="369"/>
        <source>Show Excluded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowPorts.cpp" line="370"/>
        <source>Hide Excluded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowPorts.cpp" line="439"/>
        <source>Default device changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowPrintAndCut.cpp" line="35"/>
        <location filename="../ui/mainwindow/MainWindowStatus.cpp" line="176"/>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="138"/>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1597"/>
        <source>Print and Cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowPrintAndCut.cpp" line="36"/>
        <source>Must only have one shape selected. Please group multiple shapes to use as a target</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowPrintAndCut.cpp" line="55"/>
        <source>Communication failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowPrintAndCut.cpp" line="56"/>
        <source>Unable to query the current position of the laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowPrintAndCut.cpp" line="73"/>
        <source>You need to select a different target for the second position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowPrintAndCut.cpp" line="75"/>
        <source>You must move the laser to the location of the second target</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowPrintAndCut.cpp" line="77"/>
        <source>Insufficient separation between targets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowPrintAndCut.cpp" line="78"/>
        <source>Target Set Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowPrintAndCut.cpp" line="217"/>
        <source>Print and Cut has no targets and no alignment to reset.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowPrintAndCut.cpp" line="243"/>
        <source>The output is aligned to two targets: set the first and the second target position first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="93"/>
        <source>The file is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="96"/>
        <source>The file is not a project: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="98"/>
        <source>The file is not a project.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="115"/>
        <source>%1 Files (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="118"/>
        <source>Open Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="155"/>
        <source>Save Project?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="155"/>
        <source>Your project has been modified

Would you like to save before closing?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLibrary.cpp" line="87"/>
        <source>Save Library?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLibrary.cpp" line="87"/>
        <source>Your cut settings library has been modified

Would you like to save before closing?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLibrary.cpp" line="88"/>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="156"/>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="67"/>
        <source>&amp;Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLibrary.cpp" line="88"/>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="156"/>
        <source>&amp;Discard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="252"/>
        <source>Project not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="253"/>
        <source>The file &apos;%1&apos; could not be found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="260"/>
        <source>Project not opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="260"/>
        <source>&apos;%1&apos; could not be opened.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="286"/>
        <source>Project created with newer version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="287"/>
        <source>This file was saved with a newer version of %1 (%2).
It may not load correctly and resaving it could cause data loss.
Continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="300"/>
        <source>Switch devices?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="301"/>
        <source>This file was created for the device called %1
Would you like to switch to that device?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="322"/>
        <source> (recovered)</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="325"/>
        <source>Only %n shape(s) could be read: the rest of the file is damaged.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="327"/>
        <source>The project is kept unsaved; saving asks for a name, &apos;%1&apos; is proposed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="334"/>
        <source>Project loaded in %1 milliseconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="339"/>
        <source>Project file warnings:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="347"/>
        <source>Controller Reset Required</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="348"/>
        <source>The loaded project changed the state of your rotary.
Since you are using a Ruida controller, you will have to reset the controller for this configuration to take effect.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="401"/>
        <source>%1 Legacy Project (*.%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="402"/>
        <source>%1 Project (*.%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="411"/>
        <source>Save Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/ExportFiles.cpp" line="97"/>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="460"/>
        <location filename="../ui/mainwindow/MainWindowTrace.cpp" line="203"/>
        <source>%1 was unable to create &apos;%2&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="467"/>
        <source>%1 encountered an error when saving &apos;%2&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="478"/>
        <source>Project file saved as %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="591"/>
        <source>&lt;p&gt;The provided device profile has been imported as &quot;%1&quot; and is now activated.&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="593"/>
        <source>Device Profile Imported</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowProject.cpp" line="595"/>
        <source>&lt;p&gt;Note: A counter has been appended to your device name because &quot;%1&quot; already exists. &lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowQuickCut.cpp" line="175"/>
        <source>Linked to: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowSelectionCommands.cpp" line="147"/>
        <source>Not a compatible shape</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowSelectionCommands.cpp" line="150"/>
        <source>The selected object is either a group or bitmap
You must select a basic closed path.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowSelectionCommands.cpp" line="158"/>
        <source>The selected object is either a compound shape or an open shape
You must select a basic closed path.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowShapeCommands.cpp" line="157"/>
        <source>You need to select at least one shape to be cut, and one shape as the cutter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowShapeCommands.cpp" line="160"/>
        <source>The cutting shape must be a single, closed path, not a group, bitmap, or text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStartFrom.cpp" line="62"/>
        <source>Radius:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStartFrom.cpp" line="121"/>
        <source>Controller Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStartFrom.cpp" line="127"/>
        <source>Current Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStartFrom.cpp" line="128"/>
        <source>User Origin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStartFrom.cpp" line="129"/>
        <location filename="../ui/mainwindow/MainWindowStartFrom.cpp" line="134"/>
        <source>Absolute Coords</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStartFrom.cpp" line="167"/>
        <source>Set Controller Origin Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStartFrom.cpp" line="168"/>
        <source>Using the menu on your controller, set the origin mode to &apos;Soft Origin&apos; before continuing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStartup.cpp" line="247"/>
        <source>SHX Font Load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStartup.cpp" line="247"/>
        <source>SHX Font directory unavailable or does not exist: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStartup.cpp" line="262"/>
        <source>Device size not used</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStartup.cpp" line="265"/>
        <source>Device macros dropped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStartup.cpp" line="288"/>
        <source>%1 EULA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStartup.cpp" line="289"/>
        <source>In order to continue using %1, you must accept the End User License Agreement. %1 will now close.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStartup.cpp" line="347"/>
        <source>no offer to restore an unsaved project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStartup.cpp" line="356"/>
        <source>Restore File Found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStartup.cpp" line="357"/>
        <source>It appears your last project wasn&apos;t closed properly, but we have a backup.
Would you like to load it?
Project: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStatus.cpp" line="172"/>
        <source>Rotary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStatus.cpp" line="174"/>
        <source>Cylinder Correction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStatus.cpp" line="181"/>
        <source>Enabled Mode(s): </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStatus.cpp" line="198"/>
        <source>&lt;untitled&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStatus.cpp" line="208"/>
        <source>Beginner Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStatus.cpp" line="219"/>
        <source>Undo</source>
        <extracomment>undo &lt;action name&gt;</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStatus.cpp" line="219"/>
        <source>Undo %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStatus.cpp" line="222"/>
        <source>Redo</source>
        <extracomment>redo &lt;action name&gt;</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStatus.cpp" line="222"/>
        <source>Redo %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStatus.cpp" line="249"/>
        <source>Recent Projects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStatus.cpp" line="329"/>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="477"/>
        <source>Interval (mm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStatus.cpp" line="332"/>
        <source>Interval (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStatus.cpp" line="352"/>
        <source>Speed (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStatus.cpp" line="354"/>
        <source>Support (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStatus.cpp" line="356"/>
        <source>Material (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStatus.cpp" line="431"/>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStatus.cpp" line="431"/>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStatus.cpp" line="431"/>
        <source>Don&apos;t ask again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStatus.cpp" line="442"/>
        <source>ALARM:2 - Common user error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStatus.cpp" line="443"/>
        <source>ALARM:2 is a GRBL error that means you have tried to send your laser
out of its usable work area, and the laser has prevented this.
You are currently not using &apos;Absolute Coords&apos; as your &apos;Start From&apos;
setting, which could be the cause. Would you like to see help for
this setting, to understand why?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStatus.cpp" line="464"/>
        <source>Connection lost means that your network connection was dropped,
either by your controller, or your computer. This is relatively common and
there are a number of things that can cause it.  Would you like to
see help on troubleshooting this issue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStatus.cpp" line="472"/>
        <source>Connection lost means that your USB connection was dropped, either
by your controller, or your computer. This is relatively common and
there are a number of things that can cause it.  Would you like to
see help on troubleshooting this issue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStatus.cpp" line="478"/>
        <source>Connection lost means that the connection to your laser was dropped,
either by your controller, or your computer. This is relatively common and
there are a number of things that can cause it.  Would you like to
see help on troubleshooting this issue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStatus.cpp" line="484"/>
        <source>Connection Lost - Common hardware issue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStatus.cpp" line="527"/>
        <source>Update Device Settings</source>
        <extracomment>Update the in-software definition of the connected device</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStatus.cpp" line="529"/>
        <source>Read More</source>
        <extracomment>Open documentation page about the warning</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowStatus.cpp" line="531"/>
        <source>Ignore</source>
        <extracomment>Disable this dialog for this device in the future</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowTools.cpp" line="257"/>
        <source>the default shortcuts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowTrace.cpp" line="144"/>
        <source>Trace Bitmap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowTrace.cpp" line="232"/>
        <source>Replace existing files?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowTrace.cpp" line="233"/>
        <source>Some of the SVG files to be written already exist. Replace them? No writes the new files under new names beside them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowTrace.cpp" line="247"/>
        <source>Tracing and exporting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="122"/>
        <source>Kerfora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="124"/>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="125"/>
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="126"/>
        <source>Bundles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="127"/>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="128"/>
        <source>Image options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="129"/>
        <source>Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="130"/>
        <source>Draw Shape</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="131"/>
        <source>&amp;Arrange</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="132"/>
        <source>Align</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="133"/>
        <source>Distribute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="134"/>
        <source>Dock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="135"/>
        <source>Move Selected Objects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="136"/>
        <source>Move Laser to Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="137"/>
        <source>Laser Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="139"/>
        <source>Calibrate Galvo Lens</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="140"/>
        <source>&amp;Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="141"/>
        <source>Glowmark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="142"/>
        <source>Glowmark Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="143"/>
        <source>Maintenance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="144"/>
        <source>Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="145"/>
        <source>Glowmark Pro</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="146"/>
        <source>Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="147"/>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="148"/>
        <source>Kelvo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="149"/>
        <source>Profiles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="150"/>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="151"/>
        <source>Main</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="152"/>
        <source>Arrange</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="153"/>
        <source>Arrange (long)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="154"/>
        <source>Color Palette</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="155"/>
        <source>Numeric Edits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="156"/>
        <source>Text Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="157"/>
        <source>Modifiers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="158"/>
        <source>Creation Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="159"/>
        <source>Modes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindow.cpp" line="160"/>
        <source>Docking</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="38"/>
        <source>Ctrl+Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="42"/>
        <source>&amp;New</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="43"/>
        <source>Ctrl+N</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="44"/>
        <source>New (Ctrl/⌘ + N)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="47"/>
        <source>New Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="53"/>
        <source>Ctrl+O</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="54"/>
        <source>Open (Ctrl/⌘ + O)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="58"/>
        <source>Ctrl+I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="59"/>
        <source>Import (Ctrl/⌘ + I)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="62"/>
        <source>Show Notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="63"/>
        <source>Ctrl+Alt+N</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="64"/>
        <source>Show project notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="68"/>
        <source>Ctrl+S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="69"/>
        <source>Save (Ctrl/⌘ + S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="72"/>
        <source>Save &amp;As</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="73"/>
        <source>Ctrl+Shift+S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="77"/>
        <source>Save_cut_file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="78"/>
        <source>Alt+Shift+L</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="79"/>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="505"/>
        <source>Save the cut data to a file you can upload later (Alt+Shift+L)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="83"/>
        <source>&amp;Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="84"/>
        <source>Alt+X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="88"/>
        <source>Import Prefs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="90"/>
        <source>Import Kerfora preferences and devices that were exported from another system</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="95"/>
        <source>Export Prefs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="97"/>
        <source>Export Kerfora preferences and devices for import to another system</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="102"/>
        <source>Open Prefs Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="108"/>
        <source>Load Prefs Backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="114"/>
        <source>Edit Hotkeys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="124"/>
        <source>Export Bundle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="130"/>
        <source>Export Vendor Bundle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="135"/>
        <source>Print (Black Only)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="136"/>
        <source>Ctrl+P</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="137"/>
        <source>Print your design to a printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="140"/>
        <source>Print (Keep Colors)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="141"/>
        <source>Ctrl+Shift+P</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="142"/>
        <source>Print your design to a laser print-driver, preserving all layer colors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="147"/>
        <source>Save Processed Bitmap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="149"/>
        <source>Save a bitmap that includes all processing and dithering</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="153"/>
        <source>Save Background Capture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="158"/>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="159"/>
        <source>Ctrl+Q</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="163"/>
        <source>&amp;Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="164"/>
        <source>Ctrl+Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="165"/>
        <source>Undo (Ctrl/⌘ + Z)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="168"/>
        <source>&amp;Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="169"/>
        <source>Ctrl+Shift+Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="170"/>
        <source>Redo (Ctrl/⌘ + Shift + Z)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="173"/>
        <source>Select &amp;All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="174"/>
        <source>Ctrl+A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="179"/>
        <source>&amp;Invert Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="180"/>
        <source>Ctrl+Shift+I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="184"/>
        <source>C&amp;ut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="185"/>
        <source>Ctrl+X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="186"/>
        <source>Cut (Ctrl/⌘ + X)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="189"/>
        <source>&amp;Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="190"/>
        <source>Ctrl+C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="191"/>
        <source>Copy (Ctrl/⌘ + C)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="194"/>
        <source>Duplicate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="195"/>
        <source>Ctrl+D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="196"/>
        <source>Duplicate Selection in-place</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="199"/>
        <source>&amp;Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="200"/>
        <source>Ctrl+V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="201"/>
        <source>Paste (Ctrl/⌘ + V)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="204"/>
        <source>Paste in Place</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="205"/>
        <source>Alt+V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="207"/>
        <source>Paste the clipboard contents to the exact same location they were when copied.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="211"/>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="213"/>
        <source>Delete (Del/Backspace)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="216"/>
        <source>Convert to Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="217"/>
        <source>Ctrl+Shift+C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="218"/>
        <source>Convert shape to path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="221"/>
        <source>Convert to Bitmap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="222"/>
        <source>Ctrl+Shift+B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="223"/>
        <source>Convert shape to bitmap image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="226"/>
        <source>Close Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="233"/>
        <source>Close Selected Paths With Tolerance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="239"/>
        <source>Auto-&amp;Join Selected Shapes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="240"/>
        <source>Alt+J</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="241"/>
        <source>Try to connect shapes together if they have lines that touch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="246"/>
        <source>Optimize Selected Shapes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="247"/>
        <source>Alt+Shift+O</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="248"/>
        <source>Recover arcs and lines from shapes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="252"/>
        <source>Delete Duplicates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="253"/>
        <source>Alt+D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="254"/>
        <source>Delete Duplicate Shapes, from the current selection, or the whole project if nothing is selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="260"/>
        <source>Delete Overlapping Lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="266"/>
        <source>Select Open Shapes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="272"/>
        <source>Select Open Shapes Set to Fill</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="278"/>
        <source>Select All Shapes in Current Layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="284"/>
        <source>Select Contained Shapes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="286"/>
        <source>Select all shapes contained within the selected shape</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="291"/>
        <source>Select Shapes Smaller Than Selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="296"/>
        <source>Refresh Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="298"/>
        <source>Reload the existing image from file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="301"/>
        <source>Replace Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="303"/>
        <source>Replace the image with a new image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="306"/>
        <source>Replace Image to Fit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="308"/>
        <source>Replace the image with a new image scaled to fit in the same boundry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="312"/>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1369"/>
        <source>&amp;Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="314"/>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1371"/>
        <source>General Kerfora settings, like display options, units of measure, etc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="318"/>
        <source>&amp;Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="320"/>
        <source>Select (Esc)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="323"/>
        <source>Draw &amp;Lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="324"/>
        <source>Ctrl+L</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="325"/>
        <source>Draw Lines (Ctrl/⌘ +  L)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="329"/>
        <source>&amp;Rectangle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="330"/>
        <source>Ctrl+R</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="331"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Create Rectangle (Ctrl/⌘ + R)&lt;/p&gt;&lt;p&gt;Shift + Drag to make a square&lt;/p&gt;&lt;p&gt;Ctrl/⌘ + Drag to create from center&lt;/p&gt;&lt;p&gt;Edit corner radius in the Shape Properties window&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="338"/>
        <source>&amp;Ellipse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="339"/>
        <source>Ctrl+E</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="340"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Create Ellipse (Ctrl/⌘ + E)&lt;/p&gt;&lt;p&gt;Shift + Drag to make a circle&lt;/p&gt;&lt;p&gt;Ctrl/⌘ + Drag to create from center&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="345"/>
        <source>Triangle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="347"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Create Regular Triangle&lt;/p&gt;&lt;p&gt;Shift + Drag to width and height&lt;/p&gt;&lt;p&gt;Ctrl/⌘ + Drag to create from center&lt;/p&gt;&lt;p&gt;Edit the number of sides in the Shape Properties window&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="353"/>
        <source>Pentagon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="355"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Create Regular Pentagon&lt;/p&gt;&lt;p&gt;Shift + Drag to width and height&lt;/p&gt;&lt;p&gt;Ctrl/⌘ + Drag to create from center&lt;/p&gt;&lt;p&gt;Edit the number of sides in the Shape Properties window&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="361"/>
        <source>Polygon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="363"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Create Regular Polygon&lt;/p&gt;&lt;p&gt;Shift + Drag to width and height&lt;/p&gt;&lt;p&gt;Ctrl/⌘ + Drag to create from center&lt;/p&gt;&lt;p&gt;Edit the number of sides in the Shape Properties window&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="369"/>
        <source>Octagon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="371"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Create Regular Octagon&lt;/p&gt;&lt;p&gt;Shift + Drag to width and height&lt;/p&gt;&lt;p&gt;Ctrl/⌘ + Drag to create from center&lt;/p&gt;&lt;p&gt;Edit the number of sides in the Shape Properties window&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="377"/>
        <source>Star</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="379"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Create Star&lt;/p&gt;&lt;p&gt;Shift + Drag to make a square&lt;/p&gt;&lt;p&gt;Ctrl/⌘ + Drag to create from center&lt;/p&gt;&lt;p&gt;Edit point count and other properties in the Shape Properties window&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="385"/>
        <source>Dual Star</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="387"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Create Dual-Radius Star&lt;/p&gt;&lt;p&gt;Shift + Drag to make a square&lt;/p&gt;&lt;p&gt;Ctrl/⌘ + Drag to create from center&lt;/p&gt;&lt;p&gt;Edit point count and other properties in the Shape Properties window&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="395"/>
        <source>Edit &amp;Nodes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="396"/>
        <source>Ctrl+`</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="397"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Edit Nodes&lt;/p&gt;&lt;p&gt;S - Smooth Node or Line&lt;/p&gt;&lt;p&gt;L - Convert Curve to line&lt;/p&gt;&lt;p&gt;C - Convert Node to Corner&lt;/p&gt;&lt;p&gt;D - Delete Node or Line&lt;/p&gt;&lt;p&gt;I - Insert Node point&lt;/p&gt;&lt;p&gt;M - Insert Node at midpoint&lt;/p&gt;&lt;p&gt;B - Break Shape at point&lt;/p&gt;&lt;p&gt;T - Trim Line&lt;/p&gt;&lt;p&gt;E - Extend Line&lt;/p&gt;&lt;p&gt;A - Align Selected&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="405"/>
        <source>Trim Shapes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="406"/>
        <source>Ctrl+K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="407"/>
        <source>Cut away sections of paths by clicking (Ctrl/⌘ + K)
Hold Ctrl or ⌘ when clicking to prevent automatic joining of the result</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="412"/>
        <source>Add &amp;Tabs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="413"/>
        <source>Ctrl+Tab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="414"/>
        <source>Add Tabs (Ctrl/⌘ + Tab)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="417"/>
        <source>Edit &amp;Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="418"/>
        <source>Ctrl+T</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="419"/>
        <source>Create / Edit Text (Ctrl/⌘ + T)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="423"/>
        <source>Position Laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="424"/>
        <source>Alt+L</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="425"/>
        <source>Set laser position by clicking on the page (Alt + L)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="428"/>
        <source>Measure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="429"/>
        <source>Alt+M</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="430"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;View Shape Measurements (Alt + M)&lt;/p&gt;&lt;p&gt;Click on two points to measure&lt;/p&gt;&lt;p&gt;Click and drag to measure a distance&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="436"/>
        <source>Create Bar Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="441"/>
        <source>PathTree Debug</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="446"/>
        <source>&amp;Offset Shapes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="447"/>
        <source>Alt+O</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="448"/>
        <source>Offset Shapes (Alt + O)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="451"/>
        <source>&amp;Weld Shapes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="452"/>
        <source>Ctrl+W</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="453"/>
        <source>Weld all selected shapes together (Ctrl/⌘ + W)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="456"/>
        <source>Boolean &amp;Union</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="457"/>
        <source>Alt++</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="458"/>
        <source>Boolean Union of two shapes (A + B)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="459"/>
        <source>Keeps the full area covered by either of the two selected shapes (similar to weld). The two shapes can be groups, and all shapes used must be closed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="464"/>
        <source>Boolean &amp;Subtract</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="465"/>
        <source>Alt+-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="466"/>
        <source>Boolean Subtract - Subtract one shape from another (A - B) (Alt + - )</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="468"/>
        <source>Subtracts the second shape from the first. The two shapes can be groups, and all shapes used must be closed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="473"/>
        <source>Boolean &amp;Intersection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="474"/>
        <source>Alt+*</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="475"/>
        <source>Boolean Intersection of two shapes (A and B) (Alt+*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="476"/>
        <source>Keeps the common area shared by the two selected shapes. The two shapes can be groups, and all shapes used must be closed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="480"/>
        <source>Boolean Assistant</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="481"/>
        <source>Ctrl+B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="482"/>
        <source>Open the Boolean Tools Assistant</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="485"/>
        <source>Cut Shapes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="486"/>
        <source>Alt+Shift+C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="487"/>
        <source>Cut shapes using the last selected shape like a cookie cutter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowAdjustImage.cpp" line="27"/>
        <source>Pass-through enabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowAdjustImage.cpp" line="28"/>
        <source>The settings layer for this image has Pass-Through mode enabled.
Please disable Pass-Through on the layer before adjusting the image.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowAdjustImage.cpp" line="40"/>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="491"/>
        <source>Adjust Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="492"/>
        <source>Alt+I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="493"/>
        <source>Adjust image settings and see changes in real-time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="496"/>
        <source>Trace Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="497"/>
        <source>Alt+T</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="498"/>
        <source>Convert a bitmap image into a vector outline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="501"/>
        <source>Multi-File Trace Image </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="507"/>
        <source>Apply Path to Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="513"/>
        <source>Apply Mask to Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="520"/>
        <source>Mask and Flatten in a single step</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="523"/>
        <source>Resize Slots in Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="528"/>
        <source>Warp Selection (4 points)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="533"/>
        <source>Deform Selection (16 points)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="538"/>
        <source>Shape Maker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="543"/>
        <source>&amp;Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="544"/>
        <source>Ctrl+G</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="545"/>
        <source>Group Selection (Ctrl/⌘ + G)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="548"/>
        <source>&amp;Ungroup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="549"/>
        <source>Ctrl+U</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="550"/>
        <source>Ungroup Selection (Ctrl/⌘ + U)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="553"/>
        <source>Auto-Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="559"/>
        <source>Flip &amp;Horizontal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="560"/>
        <source>Ctrl+Shift+H</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="561"/>
        <source>Mirror Selection Horizontally (Ctrl/⌘ + Shift + H)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="562"/>
        <source>Flips the selection horizontally.  You can also do this by pressing H in the edit window.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="567"/>
        <source>Flip &amp;Vertical</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="568"/>
        <source>Ctrl+Shift+V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="569"/>
        <source>Mirror Selection Vertically (Ctrl/⌘ + Shift + V)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="570"/>
        <source>Flips the selection vertically.  You can also do this by pressing V in the edit window.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="575"/>
        <source>&amp;Mirror Across Line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="576"/>
        <source>Ctrl+Shift+M</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="577"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Mirror the current selection across a line (Ctrl/⌘ + Shift + M)&lt;/p&gt;&lt;p&gt;(select the line last)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="583"/>
        <source>Rotate 90° Clockwise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="586"/>
        <source>Rotate the selection clockwise by 90 degrees.  You can also do this by pressing the period, below the &gt; key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="591"/>
        <source>Rotate 90° Counter-Clockwise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="597"/>
        <source>Two-Point Rotate / Scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="598"/>
        <source>Ctrl+2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="599"/>
        <source>Rotate and optionally Scale the selection by selecting a rotation point, and dragging to rotate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="605"/>
        <source>Align Centers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="606"/>
        <source>Alt+Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="607"/>
        <source>Align both vertical and horizontal centers (Alt + Home)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="610"/>
        <source>Align &amp;Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="611"/>
        <source>Alt+Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="612"/>
        <source>Align selected objects along left edges (Alt + ←)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="615"/>
        <source>Align &amp;Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="616"/>
        <source>Alt+Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="617"/>
        <source>Align selected objects along right edges (Alt + →)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="620"/>
        <source>Align &amp;Top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="621"/>
        <source>Alt+Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="622"/>
        <source>Align selected objects along top edges (Alt + ↑)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="626"/>
        <source>Align &amp;Bottom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="627"/>
        <source>Alt+Down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="628"/>
        <source>Align selected objects along bottom edges (Alt + ↓)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="632"/>
        <source>Align H-&amp;Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="633"/>
        <source>Alt+PgDown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="634"/>
        <source>Align selected objects along their horizontal centers (Alt + PgDn)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="639"/>
        <source>Align V-Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="640"/>
        <source>Alt+PgUp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="641"/>
        <source>Align selected objects along their vertical centers (Alt + PgUp)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="646"/>
        <source>Distribute H-Spaced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="648"/>
        <source>Distribute selected objects horizontally with even space between them</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="653"/>
        <source>Distribute H-Centered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="655"/>
        <source>Distribute selected objects horizontally on centers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="659"/>
        <source>Distribute V-Spaced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="661"/>
        <source>Distribute selected objects vertically with even spacing between them</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="666"/>
        <source>Distribute V-Centered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="668"/>
        <source>Distribute selected objects vertically on centers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="671"/>
        <source>Move H-Together</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="672"/>
        <source>Alt+Shift+H</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="674"/>
        <source>Move all selected shapes so their left and right sides are touching.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="677"/>
        <source>Move V-Together</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="678"/>
        <source>Alt+Shift+V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="680"/>
        <source>Move all selected shapes so their top and bottom edges are touching.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="683"/>
        <source>Nest Selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="688"/>
        <source>Dock Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="689"/>
        <source>Meta+Ctrl+Shift+A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="690"/>
        <source>Dock objects leftward</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="693"/>
        <source>Dock Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="694"/>
        <source>Meta+Ctrl+Shift+D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="695"/>
        <source>Dock objects rightward</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="698"/>
        <source>Dock Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="699"/>
        <source>Meta+Ctrl+Shift+W</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="700"/>
        <source>Dock objects upward</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="703"/>
        <source>Dock Down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="704"/>
        <source>Meta+Ctrl+Shift+S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="705"/>
        <source>Dock objects downward</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="709"/>
        <source>Move to Laser Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="715"/>
        <source>Move to Page Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="717"/>
        <source>Move to Center of Page ( P )</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="721"/>
        <source>Move to Upper Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="723"/>
        <source>Move to Upper Left of Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="727"/>
        <source>Move to Upper Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="729"/>
        <source>Move to Upper Right of Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="733"/>
        <source>Move to Lower Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="735"/>
        <source>Move to Lower Left of Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="739"/>
        <source>Move to Lower Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="741"/>
        <source>Move to Lower Right of Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="744"/>
        <source>Move to Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="749"/>
        <source>Move to Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="754"/>
        <source>Move to Top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="759"/>
        <source>Move to Bottom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="765"/>
        <source>Move Laser to Selection Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="772"/>
        <source>Move Laser to Upper Left of Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="779"/>
        <source>Move Laser to Upper Right of Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="786"/>
        <source>Move Laser to Lower Left of Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="793"/>
        <source>Move Laser to Lower Right of Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="799"/>
        <source>Move Laser to Top of Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="806"/>
        <source>Move Laser to Bottom of Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="812"/>
        <source>Move Laser to Left of Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="819"/>
        <source>Move Laser to Right of Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="824"/>
        <source>Jog Laser Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="825"/>
        <source>Ctrl+Alt+[</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="829"/>
        <source>Jog Laser Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="830"/>
        <source>Ctrl+Alt+]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="834"/>
        <source>Jog Laser Down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="835"/>
        <source>Ctrl+Shift+[</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="839"/>
        <source>Jog Laser Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="840"/>
        <source>Ctrl+Shift+]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="844"/>
        <source>Grid / Array</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="846"/>
        <source>Create an Array of the Selected Objects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="849"/>
        <source>Circular Array</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="851"/>
        <source>Create a circular array of the selected objects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="854"/>
        <source>Copy Along Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="857"/>
        <source>Create copies of the 1st item selected along the path of the 2nd item, starting from the first node in the path.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="863"/>
        <source>Create rubber band outline from selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="868"/>
        <source>Brea&amp;k Apart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="869"/>
        <source>Alt+B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="871"/>
        <source>Shatter the selected shapes into individual lines and curve. For example, a rectangle becomes four lines.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="876"/>
        <source>Push Forward in Draw Order</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="877"/>
        <source>PgUp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="882"/>
        <source>Push Backward in Draw Order</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="883"/>
        <source>PgDown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="887"/>
        <source>Push to Front</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="888"/>
        <source>Ctrl+PgUp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="890"/>
        <source>Make this object draw first (does not work in Filled Rendering mode)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="893"/>
        <source>Push to Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="894"/>
        <source>Ctrl+PgDown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="896"/>
        <source>Make this object draw last (does not work in Filled Rendering mode)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="900"/>
        <source>Lock Selected Shapes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="903"/>
        <source>Prevent the selected shapes from being moved until they are unlocked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="907"/>
        <source>Unlock Selected Shapes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="912"/>
        <source>Start Wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="913"/>
        <source>Alt+0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="914"/>
        <source>Start Print and Cut Wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="918"/>
        <source>Set First Target Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="919"/>
        <source>Alt+1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="924"/>
        <source>Set Second Target Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="925"/>
        <source>Alt+2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="930"/>
        <source>Align Output to Targets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="931"/>
        <source>Alt+3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="933"/>
        <source>When checked, automatically aligns your job with the targets you&apos;ve indicated.  Un-check this to turn off Print &amp; Cut mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="939"/>
        <source>Align Output to Targets (no scaling)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="940"/>
        <source>Alt+4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="944"/>
        <source>Reset Print and Cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="950"/>
        <source>Calibrate Camera Lens</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="956"/>
        <source>Calibrate Camera Alignment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="961"/>
        <source>Rotary Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="962"/>
        <source>Ctrl+Shift+R</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="966"/>
        <source>Feeder Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="967"/>
        <source>Ctrl+Shift+F</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="969"/>
        <source>Configure the automatic feed settings for this job</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="972"/>
        <source>Cylinder Correction Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="974"/>
        <source>Show cylinder correction setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="977"/>
        <source>Repeat Marking</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="982"/>
        <source>Focus Test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="985"/>
        <source>If you have an enabled Z axis, the focus test will draw a series of lines at different Z depths to help find your focal point.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="989"/>
        <source>Interval Test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="991"/>
        <source>Run a test with different interval values to help find the best spacing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="996"/>
        <source>Material Test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1002"/>
        <source>Center Finder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1007"/>
        <source>Taper Warp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1009"/>
        <source>Correct for distortion when rotary engraving tapered objects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1013"/>
        <source>9 Point Correction (Easy)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1018"/>
        <source>Manage Devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1024"/>
        <source>Device Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1030"/>
        <source>Machine Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1036"/>
        <source>Get Controller Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1038"/>
        <source>Read status information from the controller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1042"/>
        <source>Reset to Default Layout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1047"/>
        <source>&amp;Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1048"/>
        <source>Alt+P</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1049"/>
        <source>Preview (Alt + P)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1052"/>
        <source>Zoom to Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1053"/>
        <source>Ctrl+0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1054"/>
        <source>Zoom to Page (Ctrl/⌘ + 0)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1057"/>
        <source>Zoom In</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1058"/>
        <source>Ctrl+=</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1059"/>
        <source>Zoom In (Ctrl/⌘ + =)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1062"/>
        <source>Zoom Out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1063"/>
        <source>Ctrl+-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1064"/>
        <source>Zoom Out (Ctrl/⌘ + -)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1068"/>
        <source>&amp;Frame Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1069"/>
        <source>Ctrl+Shift+A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1070"/>
        <source>Zoom to frame selection (Ctrl/⌘ + Shift + A)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1073"/>
        <source>View Style:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1079"/>
        <source>-  Wireframe / Coarse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1082"/>
        <source>Fastest possible display, but not pretty. Does not show filled shapes, but allows you to see through to things that might be hidden</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1087"/>
        <source>-  Wireframe / Smooth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1090"/>
        <source>Best display mode for editing, does not show filled shapes, but allows you to see through to things that might be hidden</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1094"/>
        <source>-  Filled / Coarse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1097"/>
        <source>Shows filled shapes, but might hide things behind them.  Faster than &apos;Filled / Smooth&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1101"/>
        <source>-  Filled / Smooth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1104"/>
        <source>Shows filled shapes, but might hide things behind them. Pretty, but slower than other modes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1108"/>
        <source>Toggle Wireframe / Filled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1109"/>
        <source>Alt+Shift+W</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1113"/>
        <source>Toggle Side Panels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1114"/>
        <source>F12</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1119"/>
        <source>Start Focus Calibration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1121"/>
        <source>Start the Focus Calibration Process</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1125"/>
        <source>Edit Focus Calibration Value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1131"/>
        <source>Find Wifi Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1137"/>
        <source>Start Lens Clean (Gen1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1143"/>
        <source>Start Lens Clean (Gen2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1148"/>
        <source>Update Firmware</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1155"/>
        <source>Update WiFi Firmware</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1157"/>
        <source>Find / Update Glowmark WiFi devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1161"/>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1204"/>
        <source>Help Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1167"/>
        <source>Community</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1173"/>
        <source>Calibrate Camera Lens with Tag Tracking</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1175"/>
        <source>Calibrate camera lens using tag tracking</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1179"/>
        <source>Connect to WIFI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1184"/>
        <source>Maintenance Guides</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1189"/>
        <source>Show Firmware Installed </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1191"/>
        <source>Show Firmware Installed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1194"/>
        <source>Veskan Labs Website</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1199"/>
        <source>Device Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1210"/>
        <source>Profile Manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1216"/>
        <source>About Kerfora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1222"/>
        <source>End User License Agreement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1228"/>
        <source>Contact QuarnLaser Support</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1234"/>
        <source>Contact Fennora Laser Support</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1240"/>
        <source>Kerfora Support Forum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1245"/>
        <source>Quick &amp;Help and Notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1247"/>
        <source>How to use Kerfora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1251"/>
        <source>Online &amp;Documentation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1253"/>
        <source>Launch the Online Documentation in your default browser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1257"/>
        <source>PDF Documentation Link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1264"/>
        <source>Visit the Veskan Labs Help Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1270"/>
        <source>Visit the Veskan Labs Community</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1276"/>
        <source>Online Video Tutorials</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1282"/>
        <source>CorelDraw macro setup help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1288"/>
        <source>Generate Support Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1291"/>
        <source>Gather support information including settings and system info to help Kerfora support diagnose issues</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1296"/>
        <source>Camera Selection Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1302"/>
        <source>Check for &amp;Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1307"/>
        <source>Enable Debug Log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1312"/>
        <source>Debug Drawing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1314"/>
        <source>Enable Debug Drawing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1317"/>
        <source>Debug Bezier Points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1319"/>
        <source>Toggle Debug Bezier Points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1322"/>
        <source>Debug Bounding Box</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1324"/>
        <source>Toggle Debug Bounding Box</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1327"/>
        <source>Debug Closing Prim</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1329"/>
        <source>Toggle Debug Closing Prim</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1332"/>
        <source>Convert to Cut (Debug)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1334"/>
        <source>Convert to cut (debugging feature)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowHelpWindows.cpp" line="54"/>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1337"/>
        <source>Test QNumEntry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1343"/>
        <source>Inspect Project Shapes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1344"/>
        <source>Ctrl+Alt+Shift+I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1349"/>
        <source>Lens Correction Test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1355"/>
        <source>Pan / Drag View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1358"/>
        <source>Pan / Drag the view by pressing the left mouse button.  You can also enable this by holding the Space bar, or pressing the middle mouse button.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1364"/>
        <source>Capture Camera Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1365"/>
        <source>Alt+C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1366"/>
        <source>Update the background from the camera (Alt + C)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1376"/>
        <source>Align Vertically</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1378"/>
        <source>Align selected objects vertically</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1382"/>
        <source>Align Horizontally</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1384"/>
        <source>Align selected objects horizontally</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1388"/>
        <source>actionDistribute_Vertically</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1390"/>
        <source>Distribute selected objects vertically</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1394"/>
        <source>actionDistribute_Horizontally</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1396"/>
        <source>Distribute selected objects horizontally</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1400"/>
        <source>Make Same Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1402"/>
        <source>Make selected items same width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1406"/>
        <source>Make Same Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1408"/>
        <source>Make selected items same height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1412"/>
        <source>Move Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1414"/>
        <source>Move Selection to ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1417"/>
        <source>C00</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1422"/>
        <source>C01</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1427"/>
        <source>C02</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1432"/>
        <source>C03</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1437"/>
        <source>C04</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1442"/>
        <source>C05</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1447"/>
        <source>C06</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1452"/>
        <source>C07</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1457"/>
        <source>C08</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1462"/>
        <source>C09</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1467"/>
        <source>C10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1472"/>
        <source>C11</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1477"/>
        <source>C12</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1482"/>
        <source>C13</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1487"/>
        <source>C14</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1492"/>
        <source>C15</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1497"/>
        <source>C16</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1502"/>
        <source>C17</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1507"/>
        <source>C18</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1512"/>
        <source>C19</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1517"/>
        <source>C20</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1522"/>
        <source>C21</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1527"/>
        <source>C22</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1532"/>
        <source>C23</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1537"/>
        <source>C24</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1542"/>
        <source>C25</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1547"/>
        <source>C26</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1552"/>
        <source>C27</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1557"/>
        <source>C28</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1562"/>
        <source>C29</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1567"/>
        <source>T1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1572"/>
        <source>T2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1578"/>
        <source>Lock Aspect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1580"/>
        <source>Lock the aspect ratio for numeric size entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1584"/>
        <source>Start Points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1586"/>
        <source>Set shape start point (Shift-Click to reverse direction, Control-Click to reset to default)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1592"/>
        <source>Round Corners</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1594"/>
        <source>Click corners to round them</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1599"/>
        <source>Show Print and Cut setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1602"/>
        <source>Test Fire Glowmark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1603"/>
        <source>Ctrl+Shift+\</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1607"/>
        <source>Edit Text Shape</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1612"/>
        <source>Remove Mask from Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1617"/>
        <source>Flatten Image Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1622"/>
        <source>Edit Array</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1625"/>
        <source>Edit the parameters for the selected virtual array.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1627"/>
        <source>Add to Array</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1630"/>
        <source>Add any selected shapes not currently on a virtual array to the array in the selection.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1634"/>
        <source>Remove from Array</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1637"/>
        <source>Remove any selected shapes currently on a virtual array from that array.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1640"/>
        <source>Duplicate Array</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1643"/>
        <source>Make a copy of the virtual array along with the associated source shapes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1646"/>
        <source>Flatten Array</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1649"/>
        <source>Convert virtual array into standard array by making copies of all shapes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1652"/>
        <source>Exit Array</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1655"/>
        <source>Removes virtual array completely while preserving all shapes associated with it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1659"/>
        <source>Enable All Layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1661"/>
        <source>Enable all layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1664"/>
        <source>Disable all layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1669"/>
        <source>Invert enabled layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1674"/>
        <source>Show all layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1679"/>
        <source>Hide all layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1684"/>
        <source>Invert visible layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1689"/>
        <source>Show Properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1694"/>
        <source>Edit Bar Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1696"/>
        <source>Edit Bar Code contents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1700"/>
        <source>Alignment Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1702"/>
        <source>Open the Alignment Tools Helper</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1705"/>
        <source>Enable All Air Assist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1707"/>
        <source>Enable Air Assist on all layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1712"/>
        <source>Disable Air Assist on all layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1717"/>
        <source>Invert Air Assist on all layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1720"/>
        <source>Sort Cuts Last</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1725"/>
        <source>Convert to Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1727"/>
        <source>Remove text backup, replacing the backup shape with a known font.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1731"/>
        <source>Start Laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1732"/>
        <source>Alt+S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1733"/>
        <source>Start Current Job on Laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1736"/>
        <source>Send to Laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1737"/>
        <source>Alt+Shift+S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1738"/>
        <source>Send Current Job to Laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1741"/>
        <source>Pause Laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1746"/>
        <source>Stop Laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1747"/>
        <source>Ctrl+Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1751"/>
        <source>Home Laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1752"/>
        <source>Ctrl+H</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1756"/>
        <source>Go to User Origin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1761"/>
        <source>Frame Laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1762"/>
        <source>Alt+R</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1763"/>
        <source>Frame Current Job on Laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1766"/>
        <source>Rubber-Band Frame Laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1767"/>
        <source>Alt+Shift+R</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1768"/>
        <source>Rubber-Band Frame Current Job on Laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1772"/>
        <source>Move Selected Layer Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1774"/>
        <source>Move selected layer up in the Cuts/Layers list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1778"/>
        <source>Move Selected Layer Down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowActions.cpp" line="1780"/>
        <source>Move selected layer down in the Cuts/Layers list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="451"/>
        <source>Cuts / Layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="454"/>
        <source>Double click an entry to open more settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="455"/>
        <source>Move selected layer up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="457"/>
        <source>Move selected layer down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="459"/>
        <source>Delete selected layer and all content</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="461"/>
        <source>Copy the selected cut setting into the cache</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="463"/>
        <source>Apply the cached cut setting to the selected layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="466"/>
        <source>Laser 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="467"/>
        <source>Laser 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="468"/>
        <source>Enabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="470"/>
        <source>Layer Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="472"/>
        <source>Speed  (mm/s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="473"/>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="475"/>
        <source>Number of times to repeat this cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="474"/>
        <source>Pass Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="476"/>
        <source>Power Max (%)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="478"/>
        <source>Power Min (%)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="479"/>
        <source>Support (mm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="480"/>
        <source>Material (mm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="481"/>
        <source>Q-Pulse (ns)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="482"/>
        <source>Frequency (kHz)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="483"/>
        <source>Link path placeholder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="484"/>
        <source>Unlink</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="485"/>
        <source>Layer contains multiple sub-layers.
Please double click the entry
above to edit parameters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="488"/>
        <source>Laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="490"/>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="491"/>
        <source>Send the current design to the laser (Alt+S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="492"/>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="494"/>
        <source>Send the current design to the laser as a named file (Alt+Shift+S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="495"/>
        <source>Send</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="497"/>
        <source>Trace the cut boundary with the laser head (beam disabled)
Speed is taken from the &apos;Move&apos; panel speed setting. (Alt+R)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowCutList.cpp" line="310"/>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="499"/>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="503"/>
        <source>Frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="500"/>
        <source>Trace a rubber-band boundary with the laser head (beam disabled)
Speed is taken from the &apos;Move&apos; panel speed setting. (Alt+Shift+R)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="506"/>
        <source>Run a cut file on the laser immediately</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="507"/>
        <source>Home the laser in X / Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="509"/>
        <source>Send the laser to the User Origin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="510"/>
        <source>Go to Origin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="511"/>
        <source>Start From:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="513"/>
        <source>Enable Rotary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="514"/>
        <source>Focus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="515"/>
        <source>Job Origin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="516"/>
        <source>Enable Cylinder Correction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="517"/>
        <source>Cut only the items you currently have selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="518"/>
        <source>Cut Selected Graphics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="520"/>
        <source>Show the last known position of the laser head.
Note that this only updates with Click-to-Move or when Get Positions is clicked.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="522"/>
        <source>Show Last Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="524"/>
        <source>When cutting only a selection, compute the origin for just that selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="525"/>
        <source>Use Selection Origin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="527"/>
        <source>Change the settings that control how the cut path is planned.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="528"/>
        <source>Optimization Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="529"/>
        <source>Show a list of devices supported by Kerfora
Right Click to reset the current device connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="531"/>
        <source>Devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="532"/>
        <source>Choose the port to connect to here, or (Auto) to select automatically if supported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="535"/>
        <source>Re-scan your network for the Kerfora Bridge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/Ui_MainWindowDocks.cpp" line="536"/>
        <source>Re-scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/CylinderCorrectionCheck.cpp" line="75"/>
        <source>With the given cylinder correction parameters (%1 %2, mirror dist %3, %4)
and the current design size and placement, it is impossible to output the entire design.
Would you like to continue anyway?

You may also click Show Valid Boundary to be shown the valid boundaries</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/CylinderCorrectionCheck.cpp" line="81"/>
        <source>X axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/CylinderCorrectionCheck.cpp" line="81"/>
        <source>Y axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/CylinderCorrectionCheck.cpp" line="83"/>
        <source>Impossible Cylinder Correction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/CylinderCorrectionCheck.cpp" line="83"/>
        <source>&amp;Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/CylinderCorrectionCheck.cpp" line="83"/>
        <source>&amp;No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/CylinderCorrectionCheck.cpp" line="84"/>
        <source>&amp;Show Valid Boundary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/CylinderCorrectionCheck.cpp" line="91"/>
        <source>Show Valid Correction Area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowAppearance.cpp" line="165"/>
        <source>Move as group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowAppearance.cpp" line="166"/>
        <source>Move all objects as a single group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowAppearance.cpp" line="167"/>
        <source>Lock inner objects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowAppearance.cpp" line="168"/>
        <source>Inner objects move with the object surrounding them</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowAppearance.cpp" line="169"/>
        <source>Padding:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowAppearance.cpp" line="170"/>
        <source>Space kept between objects when docked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowAppearance.cpp" line="216"/>
        <source> (Labs)</source>
        <comment>As in laboratory. Features that are still in progress are marked as Labs features</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowArt.cpp" line="62"/>
        <source>Checking for modified art libraries...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowCopyAlongPath.cpp" line="33"/>
        <source>Copy along path</source>
        <comment>undo name for &apos;Copy along path&apos;</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLaserMenu.cpp" line="79"/>
        <source>The laser was not moved: no device is selected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLaserMenu.cpp" line="81"/>
        <source>The laser was not moved: the controller is not connected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowLaserMenu.cpp" line="83"/>
        <source>The laser was not moved: the controller is busy.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowRepeatMarking.cpp" line="19"/>
        <source>Rotary mode enabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/MainWindowRepeatMarking.cpp" line="20"/>
        <source>You currently have rotary mode enabled.
Please disable rotary mode to use Repeat Marking.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/SettingsFileReport.cpp" line="73"/>
        <source>%1 was missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/SettingsFileReport.cpp" line="75"/>
        <source>%1 could not be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/SettingsFileReport.cpp" line="76"/>
        <source>%1 could not be read: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/SettingsFileReport.cpp" line="77"/>
        <source>Used instead: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/SettingsFileReport.cpp" line="79"/>
        <source>The file was left as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/SettingsFileReport.cpp" line="82"/>
        <source>The file was kept as %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/SettingsFileReport.cpp" line="86"/>
        <source>Settings Not Read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/SettingsFileReport.cpp" line="87"/>
        <source>These settings files could not be used as they were:

%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MaterialTest</name>
    <message>
        <location filename="../ui/testpatterns/MaterialTest.cpp" line="326"/>
        <source>Origin mode must be &apos;Absolute Coords&apos; to enable this setting.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/MaterialTest.cpp" line="337"/>
        <source>Save %1</source>
        <comment>Save &lt;laser file format name&gt;</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/MaterialTest.cpp" line="655"/>
        <source>Output Size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/MaterialTest.cpp" line="715"/>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="342"/>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/MaterialTest.cpp" line="719"/>
        <source>Resume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/MaterialTestPresets.cpp" line="106"/>
        <source>it holds no presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/MaterialTestPresets.cpp" line="113"/>
        <source>no user presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/MaterialTestPresets.cpp" line="123"/>
        <source>-----Built-In Presets-----</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/MaterialTestPresets.cpp" line="126"/>
        <source>-------User Presets-------</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/MaterialTestPresets.cpp" line="136"/>
        <source>%1 could not be read, and is not written over.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/MaterialTestPresets.cpp" line="264"/>
        <source>Preset Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/MaterialTestPresets.cpp" line="275"/>
        <source> (copy)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/MaterialTestPresets.cpp" line="281"/>
        <location filename="../ui/testpatterns/MaterialTestPresets.cpp" line="299"/>
        <location filename="../ui/testpatterns/MaterialTestPresets.cpp" line="396"/>
        <source>Error saving presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/MaterialTestPresets.cpp" line="294"/>
        <source>Delete Material Test Preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/MaterialTestPresets.cpp" line="294"/>
        <source>Are you sure you want to delete the preset &quot;%1&quot;?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/MaterialTestPresets.cpp" line="315"/>
        <source>%1 Material Test Presets (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/MaterialTestPresets.cpp" line="331"/>
        <source>Export Material Test Presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/MaterialTestPresets.cpp" line="348"/>
        <source>Error exporting presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/MaterialTestPresets.cpp" line="353"/>
        <source>Import Material Test Presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/MaterialTestPresets.cpp" line="362"/>
        <source>Error importing presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/MaterialTestPresets.cpp" line="368"/>
        <source>The file does not hold material test presets.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/MaterialTestPresets.cpp" line="373"/>
        <source>No data found in preset import file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="299"/>
        <source>Material Test Generator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="300"/>
        <source>Presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="301"/>
        <source>Save current values as preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="302"/>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="304"/>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="306"/>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="308"/>
        <source>...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="303"/>
        <source>Delete currently selected preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="305"/>
        <source>Export preset(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="307"/>
        <source>Import preset(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="309"/>
        <source>Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="318"/>
        <source>Vertical / Rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="319"/>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="329"/>
        <source>Count:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="320"/>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="330"/>
        <source>Param:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="321"/>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="331"/>
        <source>Min:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="322"/>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="332"/>
        <source>Max:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="323"/>
        <source>Height:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="324"/>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="326"/>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="334"/>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="336"/>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="349"/>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="351"/>
        <source>mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="325"/>
        <source>Y Center:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="328"/>
        <source>Horizontal / Columns</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="333"/>
        <source>Width:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="335"/>
        <source>X Center:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="338"/>
        <source>Laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="339"/>
        <source>Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="340"/>
        <source>Frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="341"/>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="343"/>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="344"/>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="345"/>
        <source>Send the current design to the laser as a named file (Alt+Shift+S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="346"/>
        <source>Send</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="348"/>
        <source>Support Height:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="350"/>
        <source>Material Thickness:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="353"/>
        <source>Edit Material Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="354"/>
        <source>Edit Text Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="355"/>
        <source>Edit Border Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="356"/>
        <source>Enable Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/testpatterns/Ui_MaterialTest.cpp" line="357"/>
        <source>Enable Border</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MeasureToolDialog</name>
    <message>
        <location filename="../ui/dialogs/MeasureToolDialog.cpp" line="48"/>
        <source>Measure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/MeasureToolDialog.cpp" line="57"/>
        <source>Point at a shape&apos;s outline to measure that segment, click to measure the whole shape, or drag to measure a distance.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/MeasureToolDialog.cpp" line="121"/>
        <source>Length: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/MeasureToolDialog.cpp" line="122"/>
        <location filename="../ui/dialogs/MeasureToolDialog.cpp" line="133"/>
        <source>Width: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/MeasureToolDialog.cpp" line="123"/>
        <location filename="../ui/dialogs/MeasureToolDialog.cpp" line="133"/>
        <source>Height: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/MeasureToolDialog.cpp" line="124"/>
        <source>Angle: %1°</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/MeasureToolDialog.cpp" line="129"/>
        <source>Segment length: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/MeasureToolDialog.cpp" line="138"/>
        <source>Outline length: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MoveLaserDock</name>
    <message>
        <location filename="../ui/move/MoveLaserDock.cpp" line="19"/>
        <location filename="../ui/move/MoveLaserDock.cpp" line="24"/>
        <source>Move</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MoveLaserWidget</name>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="338"/>
        <source>Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="339"/>
        <source>Get Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="340"/>
        <source>Get the current position of the laser (and set the &apos;Move to Position&apos; values from it)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="341"/>
        <source>X: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="342"/>
        <source>Y:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="343"/>
        <source>Z: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="344"/>
        <source>U:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="345"/>
        <source>Move to Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="346"/>
        <source>X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="347"/>
        <source>input X coordinate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="348"/>
        <source>Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="350"/>
        <source>input Y coordinate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="351"/>
        <source>Go</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="352"/>
        <source>Saved Positions:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="353"/>
        <source>Manage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="355"/>
        <source>Move A axis negative</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="356"/>
        <source>Move Y+ (Ctrl = small steps, Shift = big steps) </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="357"/>
        <source>Move A axis positive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="358"/>
        <source>Move X- (Ctrl = small steps, Shift = big steps)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="359"/>
        <source>Home X/Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="360"/>
        <source>Move X+ (Ctrl = small steps, Shift = big steps)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="361"/>
        <source>Move Z-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="362"/>
        <source>Move Y- (Ctrl = small steps, Shift = big steps)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="363"/>
        <source>Move Z+</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="367"/>
        <source>Continuous Jog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="370"/>
        <source>Distance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="372"/>
        <source>Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="373"/>
        <source>Z-Distance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="374"/>
        <source>Z-Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="376"/>
        <source>Set
Origin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="377"/>
        <source>Set the machine zero (origin) to the current position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="378"/>
        <source>Clear
Origin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="379"/>
        <source>Clear the origin back to absolute 0,0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="380"/>
        <source>Set Finish
Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="382"/>
        <source>Set the position the laser returns to when finished cutting. Defaults to the origin (X0, Y0)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="383"/>
        <source>Focus Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="384"/>
        <source>Run the auto-focus cycle (Alt+Shift+Z)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="386"/>
        <source>Power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="387"/>
        <source>%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="388"/>
        <source>Power setting for test firing the laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="389"/>
        <source>Fire</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="390"/>
        <source>Test fire the laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="392"/>
        <source>Adjust Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="393"/>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="395"/>
        <source>100%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="394"/>
        <source>Adjust Power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="397"/>
        <source>+10%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="399"/>
        <source>+1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="401"/>
        <source>Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="403"/>
        <source>-1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/Ui_MoveLaserWidget.cpp" line="405"/>
        <source>-10%</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NewDeviceWizard</name>
    <message>
        <location filename="../ui/wizards/NewDeviceWizard.cpp" line="62"/>
        <source>Invalid IP Address/Hostname</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/NewDeviceWizardOptionPages.cpp" line="125"/>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="569"/>
        <source>Import EZCad Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/NewDeviceWizardOptionPages.cpp" line="125"/>
        <source>Import TarvoDesk Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/NewDeviceWizardOptionPages.cpp" line="138"/>
        <source>Importing %1 configuration files is not available in this version yet. Click Next to skip this step; the laser can be set up in Device Settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/NewDeviceWizardOptionPages.cpp" line="145"/>
        <source>Import EZCad Device Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/NewDeviceWizardOptionPages.cpp" line="145"/>
        <source>Import TarvoDesk Device Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/NewDeviceWizardOptionPages.cpp" line="146"/>
        <source>EZCad markcfg (markcfg*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/NewDeviceWizardOptionPages.cpp" line="146"/>
        <source>TarvoDesk config (*.cfg)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/NewDeviceWizardOptionPages.cpp" line="208"/>
        <source>seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/NewDeviceWizardOptionPages.cpp" line="209"/>
        <source>milliseconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/NewDeviceWizardPages.cpp" line="94"/>
        <source>SnapMaker (Marlin)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/NewDeviceWizardPages.cpp" line="142"/>
        <source>%1 device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/NewDeviceWizardPages.cpp" line="229"/>
        <source>(The lengths, in %1, of the X and Y axis of your laser)</source>
        <comment>%1 will be millimeters or inches</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/NewDeviceWizardPages.cpp" line="346"/>
        <source>%1, origin at %2 %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/NewDeviceWizardPages.cpp" line="347"/>
        <source>rear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/NewDeviceWizardPages.cpp" line="347"/>
        <source>front</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/NewDeviceWizardPages.cpp" line="348"/>
        <source>right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/NewDeviceWizardPages.cpp" line="348"/>
        <source>left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="511"/>
        <source>New Device Wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="513"/>
        <source>Pick your laser or controller from this list:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="514"/>
        <source>Pick device model or sub-type from list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="515"/>
        <source>How do you want to connect to it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="516"/>
        <source>What is the IP Address/Hostname of the device?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="518"/>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="604"/>
        <source>icon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="520"/>
        <source>DeviceName</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="521"/>
        <source>IP Address/Hostname to use for an ethernet device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="524"/>
        <source>Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="526"/>
        <source>The network port the device listens on; &quot;address:port&quot; typed above sets it too</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="530"/>
        <source>What would you like to call it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="531"/>
        <source>(If you have more than one, use this to tell them apart)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="532"/>
        <source>Machine Units</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="533"/>
        <source>Better for CO2/galvo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="534"/>
        <source>Better for diode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="535"/>
        <source>mm / sec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="536"/>
        <source>mm distances, mm/second speeds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="537"/>
        <source>mm / min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="538"/>
        <source>mm distances, mm/minute speeds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="539"/>
        <source>Inches / sec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="540"/>
        <source>Inch distances, inches/second speeds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="541"/>
        <source>Inches / min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="542"/>
        <source>Inch distances, inches/minute speeds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="543"/>
        <source>Inches / mm/sec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="544"/>
        <source>Use Inch distances, with mm/second speeds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="545"/>
        <source>Inches / mm/min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="546"/>
        <source>Use Inch distances, with mm/minute speeds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="547"/>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="553"/>
        <source>What are the dimensions of the work area?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="548"/>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="554"/>
        <source>(The lengths, in mm, of the X and Y axis of your laser)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="549"/>
        <source>X Axis Length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="550"/>
        <source>Y Axis Length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="551"/>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="552"/>
        <source>mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="556"/>
        <source>Where is the origin of your laser?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="557"/>
        <source>(Where is X0, Y0 ?)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="558"/>
        <source>Rear Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="559"/>
        <source>Rear Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="560"/>
        <source>Front Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="561"/>
        <source>Front Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="562"/>
        <source>Auto &quot;home&quot; your laser on startup?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="564"/>
        <source>When enabled, automatically sends the home command after connecting to your laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="566"/>
        <source>We *strongly* recommend this.  If you skip this step, you will need to configure your laser manually, and this is not easy.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="572"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;Please configure the options below for your device.&lt;br/&gt;These can changed later in Device Settings.&lt;br/&gt;See the documentation for more details on these options.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="576"/>
        <source>The defaults of each G-code flavour are not available in this version yet. Check every value below before you go on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="578"/>
        <source>GCode Flavor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="579"/>
        <source>Reset Values</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="580"/>
        <source>Reset all values to gcode flavor defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="581"/>
        <source>Misc Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="582"/>
        <source>Tool State Automatic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="583"/>
        <source>Check this box if the device automatically enables/disables the tool based on movement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="585"/>
        <source>Variable Laser Power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="586"/>
        <source>Check this box if the device supports variable laser power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="587"/>
        <source>S-value-max</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="588"/>
        <source>Dwell Units</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="589"/>
        <source>Supports Communication</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="590"/>
        <source>Use Hardware Flow Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="591"/>
        <source>Enable DTR Signal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="592"/>
        <source>Text Based</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="593"/>
        <source>Baud Rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="594"/>
        <source>Transfer mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="595"/>
        <source>Buffered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="596"/>
        <source>Synchronous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="597"/>
        <source>Target Buffer Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="598"/>
        <source>Network Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="599"/>
        <source>Set the network port value used for IP connections (23 is Telnet)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="603"/>
        <source>That&apos;s it - you&apos;re done.  Here&apos;s a summary:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="605"/>
        <source>ConnName</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="606"/>
        <source>given name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="607"/>
        <source>summary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="608"/>
        <source>summary2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/wizards/Ui_NewDeviceWizard.cpp" line="609"/>
        <source>Click &quot;Finish&quot; to add the new device.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NotesDialog</name>
    <message>
        <location filename="../ui/dialogs/NotesDialog.cpp" line="15"/>
        <source>Project Notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/NotesDialog.cpp" line="19"/>
        <source>Notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/NotesDialog.cpp" line="26"/>
        <source>Show on File Open</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OffsetDialog</name>
    <message>
        <location filename="../ui/dialogs/OffsetDialog.cpp" line="26"/>
        <source>Offset Shapes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OffsetDialog.cpp" line="34"/>
        <source>Outward</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OffsetDialog.cpp" line="34"/>
        <source>Inward</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OffsetDialog.cpp" line="34"/>
        <source>Both</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OffsetDialog.cpp" line="37"/>
        <source>Rounded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OffsetDialog.cpp" line="37"/>
        <source>Square</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OffsetDialog.cpp" line="37"/>
        <source>Miter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OffsetDialog.cpp" line="41"/>
        <source>Direction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OffsetDialog.cpp" line="42"/>
        <source>Corner Style</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OffsetDialog.cpp" line="43"/>
        <source>Offset Distance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OffsetDialog.cpp" line="51"/>
        <source>Exclude inner shapes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OffsetDialog.cpp" line="52"/>
        <source>Select Output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OffsetDialog.cpp" line="53"/>
        <source>Delete Original Shapes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OffsetDialog.cpp" line="54"/>
        <source>Optimize Output</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OptimizationSettingsDialog2</name>
    <message>
        <location filename="../ui/dialogs/OptimizationSettingsDialog2.cpp" line="42"/>
        <source>Optimization Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OptimizationSettingsDialog2.cpp" line="46"/>
        <source>Cut order (the first checked criterion sorts first)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OptimizationSettingsDialog2.cpp" line="53"/>
        <source>Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OptimizationSettingsDialog2.cpp" line="55"/>
        <source>Down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OptimizationSettingsDialog2.cpp" line="64"/>
        <source>Cut inner shapes first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OptimizationSettingsDialog2.cpp" line="65"/>
        <source>Cut in Direction Order</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OptimizationSettingsDialog2.cpp" line="68"/>
        <source>From top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OptimizationSettingsDialog2.cpp" line="68"/>
        <source>From bottom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OptimizationSettingsDialog2.cpp" line="68"/>
        <source>From left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OptimizationSettingsDialog2.cpp" line="68"/>
        <source>From right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OptimizationSettingsDialog2.cpp" line="69"/>
        <source>Reduce travel moves</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OptimizationSettingsDialog2.cpp" line="70"/>
        <source>Hide backlash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OptimizationSettingsDialog2.cpp" line="71"/>
        <source>Reduce direction changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OptimizationSettingsDialog2.cpp" line="72"/>
        <source>Choose corners as start points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OptimizationSettingsDialog2.cpp" line="73"/>
        <source>Choose best direction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OptimizationSettingsDialog2.cpp" line="74"/>
        <source>A shape may be cut in reverse when that saves travel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OptimizationSettingsDialog2.cpp" line="75"/>
        <source>Choose best starting point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OptimizationSettingsDialog2.cpp" line="76"/>
        <source>Remove overlapping lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OptimizationSettingsDialog2.cpp" line="94"/>
        <source>Make these the default for new projects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OptimizationSettingsDialog2.cpp" line="120"/>
        <source>Order by Layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OptimizationSettingsDialog2.cpp" line="121"/>
        <source>Order by Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OptimizationSettingsDialog2.cpp" line="122"/>
        <source>Order by Priority</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OptimizeShapesDialog</name>
    <message>
        <location filename="../ui/dialogs/OptimizeShapesDialog.cpp" line="31"/>
        <source>Optimize Shapes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OptimizeShapesDialog.cpp" line="53"/>
        <source>Smooth source shapes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OptimizeShapesDialog.cpp" line="54"/>
        <source>Fit shapes to arcs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OptimizeShapesDialog.cpp" line="55"/>
        <source>Fit shapes to lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OptimizeShapesDialog.cpp" line="148"/>
        <source>%1 points  -=&gt;  %2 points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/OptimizeShapesDialog.cpp" line="149"/>
        <source>%1 lines / %2 curves -=&gt;  %3 lines / %4 curves</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OriginWidget</name>
    <message>
        <location filename="../ui/widgets/OriginWidget.cpp" line="23"/>
        <source>Top Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/OriginWidget.cpp" line="23"/>
        <source>Top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/OriginWidget.cpp" line="24"/>
        <source>Top Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/OriginWidget.cpp" line="24"/>
        <source>Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/OriginWidget.cpp" line="25"/>
        <source>Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/OriginWidget.cpp" line="25"/>
        <source>Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/OriginWidget.cpp" line="26"/>
        <source>Bottom Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/OriginWidget.cpp" line="26"/>
        <source>Bottom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/OriginWidget.cpp" line="27"/>
        <source>Bottom Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/OriginWidget.cpp" line="90"/>
        <source>Origin</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PDF_Import</name>
    <message>
        <location filename="../fileio/PdfStreamFilters.cpp" line="239"/>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../fileio/PdfStreamFilters.cpp" line="240"/>
        <source>Unknown stream filter: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DialogPdfPageQuestion.cpp" line="21"/>
        <source>Enter page number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/DialogPdfPageQuestion.cpp" line="22"/>
        <source>Page Number (1 to %1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PnCDialog</name>
    <message>
        <location filename="../ui/dialogs/PnCDialog.cpp" line="12"/>
        <source>Print and Cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/PnCDialog.cpp" line="21"/>
        <source>Set First Target</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/PnCDialog.cpp" line="22"/>
        <source>Set Second Target</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/PnCDialog.cpp" line="23"/>
        <source>Align</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/PnCDialog.cpp" line="24"/>
        <source>Align without scaling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/PnCDialog.cpp" line="25"/>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PolygonShape</name>
    <message>
        <location filename="../document/shapes/PolygonShape.cpp" line="78"/>
        <source>Sides</source>
        <comment>Number of sides</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PortraitToLandscapeChooser</name>
    <message>
        <location filename="../ui/dialogs/Ui_PortraitToLandscapeChooser.cpp" line="47"/>
        <source>Choose Orientation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_PortraitToLandscapeChooser.cpp" line="50"/>
        <source>Choose the new orientation for your machine:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PrefsCommands</name>
    <message>
        <location filename="../ui/prefs/PrefsCommands.cpp" line="64"/>
        <source>Load Preferences Backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/PrefsCommands.cpp" line="65"/>
        <source>You may not import preferences with an active project. Please select File &gt; New from the menu and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/PrefsCommands.cpp" line="83"/>
        <source>%1 Preferences (*.%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/PrefsCommands.cpp" line="86"/>
        <source>Export Preferences</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PrefsExchange</name>
    <message>
        <location filename="../ui/prefs/PrefsExchange.cpp" line="46"/>
        <source>it is not a preferences file (%1 at byte %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/PrefsExchange.cpp" line="50"/>
        <source>it is not a preferences file (it holds no settings)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/PrefsExchange.cpp" line="67"/>
        <location filename="../ui/prefs/PrefsExchange.cpp" line="77"/>
        <location filename="../ui/prefs/PrefsExchange.cpp" line="119"/>
        <source>Import Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/PrefsExchange.cpp" line="69"/>
        <source>You may not import preferences with an active project. Please select File &gt; New from the menu and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/PrefsExchange.cpp" line="73"/>
        <source>%1 Preferences (*.%2 *.%3 *.%4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/PrefsExchange.cpp" line="112"/>
        <source>it could not be put in the place of %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/PrefsExchange.cpp" line="120"/>
        <source>The preferences file could not be imported:
%1

Reason: %2.

The current preferences are kept.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/PrefsExchange.cpp" line="147"/>
        <source>Export Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/PrefsExchange.cpp" line="86"/>
        <source>Current preferences will be overwritten. Continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/PrefsExchange.cpp" line="147"/>
        <source>The preferences could not be exported to:
%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PrefsLifecycle</name>
    <message>
        <location filename="../ui/prefs/PrefsLifecycle.cpp" line="72"/>
        <source>the preferences without the file&apos;s settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/PrefsLifecycle.cpp" line="198"/>
        <source>the default settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/PrefsLifecycle.cpp" line="221"/>
        <source>the newest backup, %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/PrefsLifecycle.cpp" line="227"/>
        <source>the default settings (the newest backup, %1, could not be read either)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/PrefsLifecycle.cpp" line="315"/>
        <source>Preferences Transfer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/PrefsLifecycle.cpp" line="319"/>
        <source>You appear to be running a pre-release version of %1 without existing preferences.

However we have detected preferences from a release version.

Would you like those release preferences transfered to this pre-release version?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/PrefsLifecycle.cpp" line="327"/>
        <source>Preferences have been transfered from: 

%1 
to 
%2 

%3 will now continue to launch with these preferences.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PresetExportChooserDialog</name>
    <message>
        <location filename="../ui/dialogs/PresetExportChooserDialog.cpp" line="27"/>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/PresetExportChooserDialog.cpp" line="27"/>
        <source>Import</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PreviewDialog</name>
    <message>
        <location filename="../ui/preview/PreviewDialog.cpp" line="154"/>
        <source>Cut distance: %1 mm (~%2)   Rapid moves: %3 mm (~%4)   Total time estimated: %5</source>
        <comment>preview info in mm</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/PreviewDialog.cpp" line="163"/>
        <source>Cut distance: %1 in (~%2)   Rapid moves: %3 in (~%4)   Total time estimated: %5</source>
        <comment>preview info in inches</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/PreviewDialog.cpp" line="173"/>
        <source>Estimated with the controller&apos;s rates ($110-$112, $120-$122, $11) where lower than the device&apos;s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/PreviewDialog.cpp" line="178"/>
        <source>Estimated with the speeds and accelerations of Device Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/PreviewDialog.cpp" line="313"/>
        <location filename="../ui/preview/PreviewDialog.cpp" line="320"/>
        <location filename="../ui/preview/Ui_PreviewDialog.cpp" line="234"/>
        <source>Save Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/PreviewDialog.cpp" line="313"/>
        <source>Image files (*.png *.jpg)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/PreviewDialog.cpp" line="321"/>
        <source>The image could not be saved to %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/PreviewDialog.cpp" line="333"/>
        <source>Pause</source>
        <comment>Pause playback of the preview</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/PreviewDialog.cpp" line="339"/>
        <location filename="../ui/preview/PreviewDialog.cpp" line="347"/>
        <source>Play</source>
        <comment>Begin playing the preview</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_PreviewDialog.cpp" line="203"/>
        <source>Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_PreviewDialog.cpp" line="204"/>
        <source>Start job on laser from here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_PreviewDialog.cpp" line="205"/>
        <source>Send job to laser from here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_PreviewDialog.cpp" line="206"/>
        <source>Save job for running later, from here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_PreviewDialog.cpp" line="207"/>
        <source>Save laser file for running later, from here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_PreviewDialog.cpp" line="209"/>
        <source>Cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_PreviewDialog.cpp" line="211"/>
        <source>Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_PreviewDialog.cpp" line="213"/>
        <source>Move Backlash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_PreviewDialog.cpp" line="215"/>
        <source>Cut Backlash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_PreviewDialog.cpp" line="216"/>
        <source>Move this control to display the cut over time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_PreviewDialog.cpp" line="217"/>
        <source>Cut distance and time estimates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_PreviewDialog.cpp" line="218"/>
        <source>Playback Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_PreviewDialog.cpp" line="220"/>
        <source>Show traversal moves</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_PreviewDialog.cpp" line="221"/>
        <source>Toggles the display of non-cutting rapid moves as pale red lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_PreviewDialog.cpp" line="222"/>
        <source>Shade according to power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_PreviewDialog.cpp" line="223"/>
        <source>Make cut lines darker or lighter according the power settings applied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_PreviewDialog.cpp" line="224"/>
        <source>Invert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_PreviewDialog.cpp" line="225"/>
        <source>When enabled, draws the engraving as white lines on black,
useful for previewing engraving on dark materials like slate or granite.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_PreviewDialog.cpp" line="228"/>
        <source>Show Legend</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_PreviewDialog.cpp" line="229"/>
        <source>Show the preview color legend.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_PreviewDialog.cpp" line="232"/>
        <source>Start here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_PreviewDialog.cpp" line="233"/>
        <source>Start or save a job from the current point in the preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_PreviewDialog.cpp" line="235"/>
        <source>Save the current preview to a file
Hold Shift to save with a transparent background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_PreviewDialog.cpp" line="236"/>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_PreviewDialog.cpp" line="237"/>
        <source>Run the simulation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/preview/Ui_PreviewDialog.cpp" line="238"/>
        <source>Ok</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProfileManager</name>
    <message>
        <location filename="../ui/prefs/ProfileManager.cpp" line="126"/>
        <source>Profile Manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/ProfileManager.cpp" line="127"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-size:14pt;&quot;&gt;You can separate similar device types using profiles. Choose from one of the existing profiles below or add a new profile.&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/ProfileManager.cpp" line="130"/>
        <source>Profile Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/ProfileManager.cpp" line="131"/>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/ProfileManager.cpp" line="132"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/ProfileManager.cpp" line="133"/>
        <source>Choose a profile icon below:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/ProfileManager.cpp" line="134"/>
        <source>Show Profile Chooser at Startup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/ProfileManager.cpp" line="186"/>
        <source>Please choose the profile to launch.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/ProfileManager.cpp" line="188"/>
        <source>You can separate similar device types using profiles.&lt;br/&gt;Choose from one of the existing profiles below or add a new profile.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/ProfileManager.cpp" line="191"/>
        <source>You can separate similar device types using profiles.&lt;br/&gt;Click the button below to add your first profile.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/ProfileManager.cpp" line="201"/>
        <location filename="../ui/prefs/Profiles.cpp" line="20"/>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/ProfileManager.cpp" line="211"/>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/ProfileManager.cpp" line="212"/>
        <source>Duplicate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/ProfileManager.cpp" line="213"/>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/ProfileManager.cpp" line="226"/>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/ProfileManager.cpp" line="288"/>
        <source>Duplicate Profile Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/ProfileManager.cpp" line="288"/>
        <source>Unable to duplicate the selected profile: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/ProfileManager.cpp" line="296"/>
        <source> (Duplicate)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/ProfileManager.cpp" line="307"/>
        <source>Delete Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/ProfileManager.cpp" line="307"/>
        <source>Are you sure you want to delete profile &quot;%1&quot;?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/ProfileManager.cpp" line="314"/>
        <source>Delete Profile Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/ProfileManager.cpp" line="315"/>
        <source>Unable to delete the selected profile: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/prefs/ProfileManager.cpp" line="322"/>
        <source>Profile</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProgressPictureDecoder</name>
    <message>
        <location filename="../ui/mainwindow/ProgressPictureDecoder.cpp" line="36"/>
        <source>Loading image...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Project_Loading</name>
    <message>
        <location filename="../document/ShapeXmlKinds.cpp" line="122"/>
        <source>Could not find font &apos;%1&apos; installed on this system.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProjectionSetupDialog</name>
    <message>
        <location filename="../ui/dialogs/ProjectionSetupDialog.cpp" line="46"/>
        <source>Mirror Distance (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/ProjectionSetupDialog.cpp" line="47"/>
        <source>Object Diameter (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_ProjectionSetupDialog.cpp" line="169"/>
        <source>Cylinder Correction Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_ProjectionSetupDialog.cpp" line="170"/>
        <source>Enable Cylinder Correction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_ProjectionSetupDialog.cpp" line="171"/>
        <source>Apply cylinder correction to all output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_ProjectionSetupDialog.cpp" line="172"/>
        <source>The object is oriented such that it curves along the X axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_ProjectionSetupDialog.cpp" line="173"/>
        <source>The object is oriented such that it curves along the Y axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_ProjectionSetupDialog.cpp" line="174"/>
        <source>Along X Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_ProjectionSetupDialog.cpp" line="176"/>
        <source>Along Y Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_ProjectionSetupDialog.cpp" line="182"/>
        <location filename="../ui/dialogs/Ui_ProjectionSetupDialog.cpp" line="193"/>
        <source>Enter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_ProjectionSetupDialog.cpp" line="183"/>
        <source>Engraving is on the outside of the cylinder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_ProjectionSetupDialog.cpp" line="184"/>
        <source>Engraving is on the inside of the cylinder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_ProjectionSetupDialog.cpp" line="185"/>
        <source>Convex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_ProjectionSetupDialog.cpp" line="187"/>
        <source>Concave</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_ProjectionSetupDialog.cpp" line="194"/>
        <source>Distance from focus point to the mirrors in the galvo head</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_ProjectionSetupDialog.cpp" line="195"/>
        <source>Mirror Distance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_ProjectionSetupDialog.cpp" line="196"/>
        <source>Diameter of the object being engraved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_ProjectionSetupDialog.cpp" line="197"/>
        <source>Object Diameter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_ProjectionSetupDialog.cpp" line="198"/>
        <source>Show Valid Boundary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_ProjectionSetupDialog.cpp" line="199"/>
        <source>Display a tool layer that defines the engravable bounds, given the above settings.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PropertyTreeEditor</name>
    <message>
        <location filename="../ui/widgets/PropertyTreeEditor.cpp" line="36"/>
        <source>Property</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/PropertyTreeEditor.cpp" line="36"/>
        <source>Value</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Protocol</name>
    <message>
        <location filename="../laser/DeviceTypes.cpp" line="151"/>
        <source>This is a dummy device type that only lets you work on the design.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/DeviceTypes.cpp" line="179"/>
        <source>Use this for GRBL 1.1f or higher, using variable power mode (M4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/DeviceTypes.cpp" line="198"/>
        <source>Use this for GRBL 1.1e or earlier, using constant power mode (M3) - EleksMaker, X-Carve, Shapeoko, etc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/DeviceTypes.cpp" line="323"/>
        <source>Use this device for Ruida, Quarn LS, Pelorix Nova, LightObject R5, Voccell DLS, Baisheng, etc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/DeviceTypes.cpp" line="348"/>
        <source>Use this device for Trocen AWC608, AWC708c, Quarn HP series, and LightObject X7 DSP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/DeviceTypes.cpp" line="361"/>
        <source>Use this for xTool devices</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Protocol_GCode_Base</name>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Motion.cpp" line="550"/>
        <source>The current position (%1 x, %2 y) is outside the workspace.  Are you sure?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Motion.cpp" line="552"/>
        <source>Coordinate out of bounds</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Protocol_GCode_Custom</name>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom.cpp" line="645"/>
        <source>The &quot;%1&quot; block writes no move: it needs its G-code word and at least one axis, such as {x}.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom.cpp" line="648"/>
        <source>The &quot;%1&quot; block writes no command: it needs the word that switches the tool.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Job.cpp" line="199"/>
        <source>The job has no Start From mode the device knows.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Job.cpp" line="255"/>
        <source>The rotary&apos;s diameter and steps per rotation give no scale.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Job.cpp" line="324"/>
        <source>The &quot;%1&quot; block has an error:
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Job.cpp" line="331"/>
        <source>The &quot;%1&quot; block writes {%2}, which has no value where the job runs it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Job.cpp" line="340"/>
        <source>A value of the job is too large to be written in G-code.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="52"/>
        <source>Dwell Units</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="53"/>
        <source>Should dwell times be output as seconds or milliseconds?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="55"/>
        <source>seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="55"/>
        <source>milliseconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="61"/>
        <source>Comment Characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="62"/>
        <source>Specify the start and end comment characters, such as ; or ()
Only the following are valid: ;()!@#%^&amp;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="69"/>
        <source>Suppress Comments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="70"/>
        <source>Check this box to remove all comments from the GCode output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="71"/>
        <source>Verbose Output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="72"/>
        <source>Check this box to output all modal GCode states such as G0/G1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="75"/>
        <source>Save File Extension</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="76"/>
        <source>Custom or default file extension to use (without the .) when saving gcode files. Max length: 8 characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="83"/>
        <source>Save to Single File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="84"/>
        <source>Check this box to always output all operations to a single GCode file.
Otherwise export dialog will be shown.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="87"/>
        <source>Tool State Automatic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="88"/>
        <source>Check this box if the device automatically enables/disables the tool based on movement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="91"/>
        <source>Variable Laser Power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="92"/>
        <source>Check this box if the device supports variable laser power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="94"/>
        <source>Enable Q-Pulse Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="95"/>
        <source>Check this box if the device supports Q-Pulse and Frequency options for the laser source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="99"/>
        <source>Tool Management</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="100"/>
        <source>Options for controlling how tool changes are handled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="102"/>
        <source>Output Tool Change</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="103"/>
        <source>Check this box if the machine supports tool change commands.
This includes manual tool change pauses.
They will be suppressed entirely if not.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="108"/>
        <source>Has Automatic Tool Changer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="109"/>
        <source>Check this box if the machine has an automatic tool changer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="113"/>
        <source>Has Tool Length Probe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="114"/>
        <source>Check this box if the machine has a tool length probe and the corresponding GCode should be emitted after a tool change.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="118"/>
        <source>Spindle Manual Start / Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="119"/>
        <source>The spindle is not controlled by the device and must be started and stopped manually.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="122"/>
        <source>Accessories</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="123"/>
        <source>Optional features that can be enabled/disabled during a job</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="125"/>
        <source>Has Vacuum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="126"/>
        <source>Machine has a vacuum that can be controlled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="129"/>
        <source>Has Coolant</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="130"/>
        <source>Machine has a coolant (mist or flood) option.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="134"/>
        <source>When Cancelling (Stopping) a Job</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="135"/>
        <source>Options to send vacuum and coolant stop commands when aborting a cnc job.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="138"/>
        <source>Stop Vacuum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="139"/>
        <source>Turn off vacuum when job is stopped by the user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="144"/>
        <source>Stop Coolant</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="145"/>
        <source>Turn off coolant when job is stopped by the user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="152"/>
        <source>Supports G53 command</source>
        <comment>G53 is a machine command that may or may not be recognized and the label indicates whether to toggle it.</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="155"/>
        <source>Control whether to allow the sending of a G53 command to the machine.</source>
        <comment>Verbose tooltip description of a feature to disable sending the G53 machine command</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="159"/>
        <source>Fetch configuration on connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Custom_Settings.cpp" line="160"/>
        <source>For GRBL machines this issues a $$ on connect to read machine settings. Disable if $$ isn&apos;t supported.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Protocol_JCZFiber</name>
    <message>
        <location filename="../laser/galvo/Protocol_JCZFiber.cpp" line="314"/>
        <source>Correction file %1 not loaded, its tables could not be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Protocol_Ruida</name>
    <message>
        <location filename="../laser/dsp/Protocol_Ruida.cpp" line="358"/>
        <source>The controller&apos;s laser frequency could not be read: layers without a frequency of their own run at 20 kHz in this job.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Protocol_TARVOFiber</name>
    <message>
        <location filename="../laser/galvo/Protocol_TARVOFiber.cpp" line="235"/>
        <source>Found TARVO Device</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QKFFontComboBox</name>
    <message>
        <location filename="../ui/widgets/QKFFontComboBox.cpp" line="175"/>
        <source>Favorite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/QKFFontComboBox.cpp" line="181"/>
        <source>Recent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/QKFFontComboBox.cpp" line="185"/>
        <source>All Fonts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/QKFFontComboBox.cpp" line="365"/>
        <source>Show System Fonts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/QKFFontComboBox.cpp" line="369"/>
        <source>Show SHX Fonts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/QKFFontComboBox.cpp" line="374"/>
        <source>Show Hidden Fonts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/QKFFontComboBox.cpp" line="380"/>
        <source>Remove from Favorites</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/QKFFontComboBox.cpp" line="383"/>
        <source>Add to Favorites</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/QKFFontComboBox.cpp" line="386"/>
        <source>Remove from Hidden fonts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/QKFFontComboBox.cpp" line="389"/>
        <source>Hide this font</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QNumEdit</name>
    <message>
        <location filename="../ui/widgets/Ui_QNumEdit.h" line="38"/>
        <source>Frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QNumEdit.h" line="39"/>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <location filename="../core/DisplayUnits.cpp" line="27"/>
        <source>mm</source>
        <comment>abbreviation for millimeters</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/DisplayUnits.cpp" line="28"/>
        <source>millimeters</source>
        <comment>metric unit of measurement</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/DisplayUnits.cpp" line="29"/>
        <source>in</source>
        <comment>abbreviation for inches</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/DisplayUnits.cpp" line="30"/>
        <source>inches</source>
        <comment>imperial unit of measurement</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/DisplayUnits.cpp" line="31"/>
        <source>mm/sec</source>
        <comment>abbreviation for millmeters per second</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/DisplayUnits.cpp" line="33"/>
        <source>mm/s</source>
        <comment>abbreviation for millimeters per second, but shorter than mm/sec</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/DisplayUnits.cpp" line="35"/>
        <source>mm/min</source>
        <comment>abbreviation for millmeters per minute</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/DisplayUnits.cpp" line="37"/>
        <source>mm/m</source>
        <comment>abbreviation for millmeters per minute, but shorter than mm/min</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/DisplayUnits.cpp" line="39"/>
        <source>in/sec</source>
        <comment>abbreviation for inches per second</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/DisplayUnits.cpp" line="41"/>
        <source>in/s</source>
        <comment>abbreviation for inches per second, but shorter than in/sec</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/DisplayUnits.cpp" line="43"/>
        <source>in/min</source>
        <comment>abbreviation for inches per minute</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/DisplayUnits.cpp" line="45"/>
        <source>in/m</source>
        <comment>abbreviation for inches per minute, but shorter than in/min</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/InterfaceTables.cpp" line="71"/>
        <source>Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/InterfaceTables.cpp" line="72"/>
        <source>Power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/InterfaceTables.cpp" line="73"/>
        <source>Interval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/InterfaceTables.cpp" line="74"/>
        <source>Passes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/InterfaceTables.cpp" line="75"/>
        <source>Frequency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/InterfaceTables.cpp" line="76"/>
        <source>Q-Pulse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/ProcessServices.cpp" line="102"/>
        <source>&lt;untitled&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QTextOptions</name>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="141"/>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="142"/>
        <source>Font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="143"/>
        <source>Arial</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="144"/>
        <source>Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="145"/>
        <source>Bold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="146"/>
        <source>Italic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="147"/>
        <source>Force text to be upper case</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="148"/>
        <source>Upper Case</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="149"/>
        <source>Automatically weld resulting text if the shapes overlap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="150"/>
        <source>Welded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="151"/>
        <source>Enable this to distort the letters slightly when bending text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="152"/>
        <source>Distort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="153"/>
        <source>Render text Right-to-Left, such as for Hebrew or Arabic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="154"/>
        <source>Right-to-Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="155"/>
        <source>HSpace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="156"/>
        <source>Space to add or remove between characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="157"/>
        <source>VSpace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="158"/>
        <source>Space to add or remove between lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="159"/>
        <source>Align X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="160"/>
        <source>Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="161"/>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="166"/>
        <source>Middle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="162"/>
        <source>Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="164"/>
        <source>Align Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="165"/>
        <source>Top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="167"/>
        <source>Bottom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="168"/>
        <source>Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="169"/>
        <source>Date/Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="170"/>
        <source>Merge/CSV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="171"/>
        <source>Serial Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="172"/>
        <source>Cut Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="173"/>
        <source>Text type for variable text serial numbers, dates, or CSV merge feature</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="174"/>
        <source>Offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/widgets/Ui_QTextOptions.cpp" line="176"/>
        <source>Variable text offset used to increase the serial number for this entry, 
 or in CSV/Merge to look up text from a different row of the file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QXmlStream</name>
    <message>
        <location filename="../document/ShapeXml.cpp" line="461"/>
        <source>Expected character data.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RadialArrayDialog</name>
    <message>
        <location filename="../ui/dialogs/Ui_RadialArrayDialog.cpp" line="68"/>
        <source>Circular Array</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_RadialArrayDialog.cpp" line="95"/>
        <source>When using variable text objects automatically increment the Offset value for each duplicated text entry</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RectangleShape</name>
    <message>
        <location filename="../document/shapes/RectShape.cpp" line="120"/>
        <source>Corner Radius</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/RectShape.cpp" line="122"/>
        <source>Sets the radius for curved corners on a rectangle</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RepeatMarking_Galvo</name>
    <message>
        <location filename="../ui/rotary/RepeatMarking_Galvo.cpp" line="94"/>
        <location filename="../ui/rotary/Ui_RepeatMarking_Galvo.cpp" line="172"/>
        <location filename="../ui/rotary/Ui_RepeatMarking_Galvo.cpp" line="188"/>
        <source>deg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RepeatMarking_Galvo.cpp" line="94"/>
        <location filename="../ui/rotary/RepeatMarking_Galvo.cpp" line="119"/>
        <source>mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RepeatMarking_Galvo.cpp" line="117"/>
        <source>deg</source>
        <comment>degrees, abbreviation</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RepeatMarking_Galvo.cpp" line="148"/>
        <source>The move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RepeatMarking_Galvo.cpp" line="226"/>
        <source>Resume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RepeatMarking_Galvo.cpp" line="226"/>
        <location filename="../ui/rotary/Ui_RepeatMarking_Galvo.cpp" line="196"/>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RepeatMarking_Galvo.cpp" line="233"/>
        <source>Cannot start with door open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RepeatMarking_Galvo.cpp" line="234"/>
        <source>Please close door / check the door switch and try again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RepeatMarking_Galvo.cpp" line="241"/>
        <source>Starting the repeat marking</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RepeatMarking_Galvo.cpp" line="316"/>
        <source>Processing run %0 of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RepeatMarking_Galvo.cpp" line="169"/>
        <source>Repeat Marking</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RepeatMarking_Galvo.cpp" line="170"/>
        <location filename="../ui/rotary/Ui_RepeatMarking_Galvo.cpp" line="199"/>
        <source>Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RepeatMarking_Galvo.cpp" line="171"/>
        <source>Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RepeatMarking_Galvo.cpp" line="173"/>
        <source>Increment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RepeatMarking_Galvo.cpp" line="175"/>
        <source>Calculate the increment needed for a complete rotation in &apos;rotate&apos; mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RepeatMarking_Galvo.cpp" line="176"/>
        <source>Calculate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RepeatMarking_Galvo.cpp" line="177"/>
        <source>ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RepeatMarking_Galvo.cpp" line="178"/>
        <source>Pause after move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RepeatMarking_Galvo.cpp" line="180"/>
        <source>Number of completed runs - Automatically increments to track how many completed parts have been run.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RepeatMarking_Galvo.cpp" line="183"/>
        <source>Completed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RepeatMarking_Galvo.cpp" line="185"/>
        <source>Zero the &apos;Completed&apos; parts value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RepeatMarking_Galvo.cpp" line="186"/>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RepeatMarking_Galvo.cpp" line="187"/>
        <source>Pos:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RepeatMarking_Galvo.cpp" line="189"/>
        <source>Go to Zero</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RepeatMarking_Galvo.cpp" line="190"/>
        <source>Jog &lt;&lt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RepeatMarking_Galvo.cpp" line="191"/>
        <source>Jog &gt;&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RepeatMarking_Galvo.cpp" line="192"/>
        <source>Set Zero</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RepeatMarking_Galvo.cpp" line="194"/>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RepeatMarking_Galvo.cpp" line="195"/>
        <source>F2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RepeatMarking_Galvo.cpp" line="197"/>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RepeatMarking_Galvo.cpp" line="198"/>
        <source>Frame</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReverseIntervalItemEntry</name>
    <message>
        <location filename="../ui/dialogs/ReverseIntervalItemEntry.cpp" line="35"/>
        <source>Scanning Offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/ReverseIntervalItemEntry.cpp" line="44"/>
        <source>Speed</source>
        <comment>laser movement speed</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/ReverseIntervalItemEntry.cpp" line="45"/>
        <source>Line Shift</source>
        <comment>amount to shift each line relative to previous</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/ReverseIntervalItemEntry.cpp" line="46"/>
        <source>Initial Offset</source>
        <comment>amount to offset the entire scan</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RotaryRunner_Frame</name>
    <message>
        <location filename="../ui/rotary/RotaryRunner_Frame.cpp" line="155"/>
        <source>Center offset = %0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotaryRunner_Frame.cpp" line="172"/>
        <source>Framing segment %0 of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Frame.cpp" line="33"/>
        <source>Rotary Framing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Frame.cpp" line="38"/>
        <source>Previous Slice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Frame.cpp" line="42"/>
        <source>Next Slice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Frame.cpp" line="46"/>
        <source>Framing slice 1 of 5</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RotaryRunner_Galvo</name>
    <message>
        <location filename="../ui/rotary/RotaryRunner_Galvo.cpp" line="239"/>
        <source>Smallest possible split size is %1 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotaryRunner_Galvo.cpp" line="320"/>
        <source>The move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotaryRunner_Galvo.cpp" line="414"/>
        <source>Layer %0 sub %1 is not set to fill shapes individually,
    but your rotary is set to run whole shapes.

</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotaryRunner_Galvo.cpp" line="420"/>
        <source>Layer %0 sub %1 is scanning horizontally, along the direction
   of rotation - it would work better to use a scan angle of 90 or 270

</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotaryRunner_Galvo.cpp" line="425"/>
        <source>Layer %0 sub %1 is scanning vertically, along the direction
   of rotation - it would work better to use a scan angle of 0 or 180

</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotaryRunner_Galvo.cpp" line="437"/>
        <source>Possible issues found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotaryRunner_Galvo.cpp" line="450"/>
        <source>Resume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotaryRunner_Galvo.cpp" line="450"/>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="218"/>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotaryRunner_Galvo.cpp" line="457"/>
        <source>Cannot start with door open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotaryRunner_Galvo.cpp" line="458"/>
        <source>Please close door / check the door switch and try again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotaryRunner_Galvo.cpp" line="621"/>
        <location filename="../ui/rotary/RotaryRunner_Galvo.cpp" line="696"/>
        <source>Nothing to mark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotaryRunner_Galvo.cpp" line="659"/>
        <source>Click to decrease  (hold Shift or Ctrl to adjust amount)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotaryRunner_Galvo.cpp" line="661"/>
        <source>Click to increase  (hold Shift or Ctrl to adjust amount)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotaryRunner_Galvo.cpp" line="765"/>
        <source>Elapsed time: %1:%2:%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotaryRunner_Galvo.cpp" line="769"/>
        <source>Elapsed time: %1:%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotaryRunner_Galvo.cpp" line="808"/>
        <source>Processing slice %0 of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="181"/>
        <source>Rotary Marking</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="182"/>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="221"/>
        <source>Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="184"/>
        <source>mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="185"/>
        <source>Split size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="186"/>
        <source>Overlap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="187"/>
        <source>Object Diameter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="189"/>
        <source>Run entire shapes - requires using Fill shapes individually or by group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="190"/>
        <source>Run Whole Shapes, if Possible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="191"/>
        <source>Maximum size of a single shape - anything larger will be split according to your Split size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="193"/>
        <source>Max shape size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="195"/>
        <source>Where the output for each slice will be centered.
Defaults to center of the work area, but can
be adjusted if your rotary is not centered.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="199"/>
        <source>Output center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="200"/>
        <source>Show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="201"/>
        <source>Run all shapes in their planned order, allowing the rotary to rewind
(best option for multi-pass jobs and chuck rotaries)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="204"/>
        <source>Run Shapes in Shape Order</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="205"/>
        <source>Run all passes in each slice before moving onto the next one
(Best option for roller rotaries, prevents rewinding)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="207"/>
        <source>Run All Shapes in Each Slice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="208"/>
        <source>Pos:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="209"/>
        <source>Go to Zero</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="210"/>
        <source>Jog &lt;&lt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="211"/>
        <source>Jog &gt;&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="212"/>
        <source>Set the current position to be zero</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="213"/>
        <source>Set Zero</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="216"/>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="217"/>
        <source>F2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="219"/>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="220"/>
        <source>Frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="222"/>
        <source>Check your cut settings for things that might be problems with the current rotary configuration.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotaryRunner_Galvo.cpp" line="224"/>
        <source>Sanity Check</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RotarySetupDialog</name>
    <message>
        <location filename="../ui/rotary/RotarySetupDialog.cpp" line="96"/>
        <source>Settings read from controller successfully</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotarySetupDialog.cpp" line="97"/>
        <source>Error: Settings could not be read from controller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotarySetupDialog.cpp" line="158"/>
        <source>mm per rotation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotarySetupDialog.cpp" line="161"/>
        <source>degrees per rotation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotarySetupDialog.cpp" line="165"/>
        <source>steps per rotation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotarySetupDialog.cpp" line="225"/>
        <location filename="../ui/rotary/RotarySetupDialog.cpp" line="236"/>
        <location filename="../ui/rotary/Ui_RotarySetupDialog.cpp" line="198"/>
        <source>Object Diameter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotarySetupDialog.cpp" line="225"/>
        <source>Roller Diameter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotarySetupDialog.cpp" line="228"/>
        <source>-- unused --</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotarySetupDialog.cpp" line="288"/>
        <location filename="../ui/rotary/RotarySetupDialog.cpp" line="327"/>
        <source>Error: Settings could not be written to controller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotarySetupDialog.cpp" line="310"/>
        <source>Error: Settings could not be restored to controller after test run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog.cpp" line="174"/>
        <source>Rotary Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog.cpp" line="175"/>
        <source>Rotary Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog.cpp" line="176"/>
        <source>Chuck</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog.cpp" line="177"/>
        <source>Roller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog.cpp" line="178"/>
        <source>Enable Rotary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog.cpp" line="179"/>
        <source>When enabled, vertically flips all output to the rotary.
Reverses the output without re-wiring, or turning the machine.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog.cpp" line="182"/>
        <source>Mirror Output to Rotary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog.cpp" line="184"/>
        <source>Rotary Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog.cpp" line="185"/>
        <source>Y Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog.cpp" line="186"/>
        <source>Z Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog.cpp" line="187"/>
        <source>A Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog.cpp" line="188"/>
        <source>B Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog.cpp" line="189"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;Axis configured in&lt;br/&gt;Custom GCode&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog.cpp" line="191"/>
        <source>Test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog.cpp" line="192"/>
        <source>Steps per Rotation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog.cpp" line="193"/>
        <location filename="../ui/rotary/Ui_RotarySetupDialog.cpp" line="197"/>
        <location filename="../ui/rotary/Ui_RotarySetupDialog.cpp" line="199"/>
        <source>mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog.cpp" line="194"/>
        <source>Roller or Object Diameter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog.cpp" line="195"/>
        <source>For a roller rotary the values below are not required.
This is just a useful calculator.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog.cpp" line="200"/>
        <source>Circumference</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog.cpp" line="201"/>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog.cpp" line="202"/>
        <source>Read Settings</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RotarySetupDialog_Galvo</name>
    <message>
        <location filename="../ui/rotary/RotarySetupDialog_Galvo.cpp" line="178"/>
        <source>mm per rotation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotarySetupDialog_Galvo.cpp" line="181"/>
        <source>degrees per rotation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotarySetupDialog_Galvo.cpp" line="185"/>
        <source>steps per rotation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotarySetupDialog_Galvo.cpp" line="232"/>
        <location filename="../ui/rotary/RotarySetupDialog_Galvo.cpp" line="243"/>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="242"/>
        <source>Object Diameter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotarySetupDialog_Galvo.cpp" line="232"/>
        <source>Roller Diameter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotarySetupDialog_Galvo.cpp" line="235"/>
        <source>-- unused --</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotarySetupDialog_Galvo.cpp" line="288"/>
        <source>The motor test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/RotarySetupDialog_Galvo.cpp" line="334"/>
        <source>Storing the rotary set-up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="212"/>
        <source>Rotary Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="213"/>
        <source>Rotary Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="214"/>
        <source>Chuck</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="215"/>
        <source>Roller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="216"/>
        <source>Enable Rotary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="218"/>
        <source>When enabled, vertically flips all output to the rotary.
Reverses the output without re-wiring, or turning the machine.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="220"/>
        <source>Reverse Rotary Direction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="222"/>
        <source>When rotary marking is complete, reset the rotary to the starting position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="223"/>
        <source>Return to starting point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="225"/>
        <source>Split Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="226"/>
        <source>Split size (mm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="227"/>
        <source>Overlap (mm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="228"/>
        <source>Rotary Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="229"/>
        <source>X Axis is wrapped around the object</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="230"/>
        <source>X Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="231"/>
        <source>Y Axis is wrapped around the object</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="232"/>
        <source>Y Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="234"/>
        <source>Test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="235"/>
        <source>Rotary settings:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="236"/>
        <source>Steps per Rotation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="237"/>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="241"/>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="243"/>
        <source>mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="238"/>
        <source>Roller or Object Diameter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="239"/>
        <source>With a roller rotary, the next two values are not used.
This is provided as a helpful calculator.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="244"/>
        <source>Circumference</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="245"/>
        <source>Motor speed settings:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="246"/>
        <source>Min Speed (pulses/sec)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="247"/>
        <source>Max Speed (pulses/sec)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="248"/>
        <source>Acceleration Time (ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/rotary/Ui_RotarySetupDialog_Galvo.cpp" line="249"/>
        <source>Return Speed (pulses/sec)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RuidaProtocol</name>
    <message>
        <location filename="../laser/dsp/DspControllerSettings.cpp" line="653"/>
        <source>Reading controller settings...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/dsp/DspControllerSettings.cpp" line="658"/>
        <source>Writing controller settings...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/dsp/DspTransferPacer.cpp" line="77"/>
        <source>Sending %1 Kb - %2:%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/dsp/DspTransferPacer.cpp" line="87"/>
        <source>File send successful: %1 Kb @ %2 Kb/sec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/dsp/Protocol_DSP_Transfer.cpp" line="94"/>
        <source>Enter a name for the target file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/dsp/Protocol_DSP_Transfer.cpp" line="95"/>
        <location filename="../laser/gcode/Protocol_Glowmark3_Card.cpp" line="122"/>
        <source>Filename: </source>
        <comment>enter filename prompt</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/dsp/Protocol_DSP_Transfer.cpp" line="122"/>
        <source>Sending %1 Kb</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/dsp/Protocol_Ruida_Controller.cpp" line="87"/>
        <source>Kerfora Bridge not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/dsp/Protocol_Ruida_Controller.cpp" line="91"/>
        <source>No device connected to Kerfora Bridge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/dsp/Protocol_Ruida_Controller.cpp" line="92"/>
        <source>No device found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/dsp/Protocol_Topwisdom_Files.cpp" line="78"/>
        <location filename="../laser/dsp/Protocol_Trocen_Files.cpp" line="63"/>
        <source>Getting file list...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/dsp/RuidaModels.cpp" line="32"/>
        <source>Found RDLC220</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/dsp/RuidaModels.cpp" line="33"/>
        <source>Found RDLC320</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/dsp/RuidaModels.cpp" line="35"/>
        <source>Found RDC6332G</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/dsp/RuidaModels.cpp" line="36"/>
        <source>Found RDC6332M</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/dsp/RuidaModels.cpp" line="37"/>
        <source>Found RDC644XG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/dsp/RuidaModels.cpp" line="38"/>
        <source>Found Pelorix Laser RDC644XG-LY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/dsp/RuidaModels.cpp" line="39"/>
        <source>Found Pelorix Laser RDC644XG-LY-1Gb</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/dsp/RuidaModels.cpp" line="40"/>
        <source>Found RDC644XS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/dsp/RuidaModels.cpp" line="41"/>
        <source>Found RDV644XG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/dsp/RuidaModels.cpp" line="42"/>
        <source>Found R5-DSP (RDC644XG)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/dsp/RuidaModels.cpp" line="43"/>
        <source>Found RDC658XG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/dsp/RuidaModels.cpp" line="44"/>
        <source>Found RDC5121</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/dsp/RuidaModels.cpp" line="45"/>
        <source>Found RDC6445G</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/dsp/RuidaModels.cpp" line="46"/>
        <source>Found RDC6640_Y-Cloud</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/dsp/RuidaModels.cpp" line="47"/>
        <source>Found RDC6445S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/dsp/RuidaModels.cpp" line="48"/>
        <source>Found RDC6445H</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/dsp/RuidaModels.cpp" line="49"/>
        <source>Found KT332N</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/dsp/RuidaModels.cpp" line="50"/>
        <source>Found RDC6445G-AEON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/dsp/RuidaModels.cpp" line="51"/>
        <source>Found RDC8445S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/dsp/RuidaModels.cpp" line="57"/>
        <source>Found Voccell DLS (RDLC220)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/Protocol_TARVOFiber_Job.cpp" line="102"/>
        <source>Building job...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SafeFileRead</name>
    <message>
        <location filename="../core/SafeFileRead.cpp" line="34"/>
        <source>it is a folder, not a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/SafeFileRead.cpp" line="36"/>
        <source>it is a pipe, not a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/SafeFileRead.cpp" line="38"/>
        <source>it is a socket, not a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/SafeFileRead.cpp" line="40"/>
        <source>it is a device, not a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/SafeFileRead.cpp" line="41"/>
        <source>it is not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/SafeFileRead.cpp" line="73"/>
        <source>it is a socket or device, not a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/SafeFileRead.cpp" line="59"/>
        <location filename="../core/SafeFileRead.cpp" line="85"/>
        <source>it is larger than %1, the largest file read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../core/SafeFileRead.cpp" line="114"/>
        <source>it was cut short while read</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SaveImagePresetDialog</name>
    <message>
        <location filename="../ui/image/SaveImagePresetDialog.cpp" line="25"/>
        <source>Image Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/SaveImagePresetDialog.cpp" line="26"/>
        <source>Negative Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/SaveImagePresetDialog.cpp" line="27"/>
        <source>Halftone Cells</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/SaveImagePresetDialog.cpp" line="28"/>
        <source>Halftone Angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/SaveImagePresetDialog.cpp" line="29"/>
        <source>Line Interval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/SaveImagePresetDialog.cpp" line="30"/>
        <source>Contrast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/SaveImagePresetDialog.cpp" line="31"/>
        <source>Enhance Radius</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/SaveImagePresetDialog.cpp" line="32"/>
        <source>Brightness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/SaveImagePresetDialog.cpp" line="33"/>
        <source>Enhance Amount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/SaveImagePresetDialog.cpp" line="34"/>
        <source>Gamma</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/SaveImagePresetDialog.cpp" line="44"/>
        <source>Save Image Preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/SaveImagePresetDialog.cpp" line="51"/>
        <source>Preset Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/SaveImagePresetDialog.cpp" line="54"/>
        <source>Fields to save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/SaveImagePresetDialog.cpp" line="144"/>
        <source>You must select at least one preset field to save!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/SaveImagePresetDialog.cpp" line="146"/>
        <source>You must provide a preset name to save!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/SaveImagePresetDialog.cpp" line="148"/>
        <source>You cannot use the same name as a built-in preset!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/image/SaveImagePresetDialog.cpp" line="152"/>
        <source>Note: A preset with this name already exists. Saving will overwrite that preset.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SelectionTool</name>
    <message>
        <location filename="../ui/tools/SelectTool.cpp" line="379"/>
        <source>Add Guide Line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/tools/SelectTool.cpp" line="551"/>
        <source>Hold the (Ctrl/⌘) key to show the corner radius control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/tools/SelectTool.cpp" line="554"/>
        <source>Hold the (Ctrl/⌘) key to show the polygon sides control</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <location filename="../ui/dialogs/SettingsDialog.cpp" line="282"/>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="771"/>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SettingsDialog.cpp" line="283"/>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="772"/>
        <source>Low Contrast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SettingsDialog.cpp" line="284"/>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="773"/>
        <source>Medium Contrast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SettingsDialog.cpp" line="285"/>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="774"/>
        <source>High Contrast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SettingsDialog.cpp" line="335"/>
        <location filename="../ui/dialogs/SettingsDialog.cpp" line="611"/>
        <source>No SHX Font Path Configured</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SettingsDialog.cpp" line="353"/>
        <source>Low</source>
        <comment>curve quality</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SettingsDialog.cpp" line="354"/>
        <source>Medium</source>
        <comment>curve quality</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SettingsDialog.cpp" line="355"/>
        <source>High</source>
        <comment>curve quality</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SettingsDialog.cpp" line="356"/>
        <source>Perfect</source>
        <comment>curve quality</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SettingsDialog.cpp" line="525"/>
        <source>Normal</source>
        <comment>node size display</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SettingsDialog.cpp" line="526"/>
        <source>Medium</source>
        <comment>node size display</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SettingsDialog.cpp" line="527"/>
        <source>Large</source>
        <comment>node size display</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SettingsDialog.cpp" line="528"/>
        <source>Largest</source>
        <comment>node size display</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SettingsDialog.cpp" line="539"/>
        <source>Smallest</source>
        <comment>tool icon size</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SettingsDialog.cpp" line="540"/>
        <source>Smaller</source>
        <comment>tool icon size</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SettingsDialog.cpp" line="541"/>
        <source>Normal</source>
        <comment>tool icon size</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SettingsDialog.cpp" line="542"/>
        <source>Larger</source>
        <comment>tool icon size</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SettingsDialog.cpp" line="543"/>
        <source>Large</source>
        <comment>tool icon size</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SettingsDialog.cpp" line="544"/>
        <source>Very Large</source>
        <comment>tool icon size</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SettingsDialog.cpp" line="545"/>
        <source>Largest</source>
        <comment>tool icon size</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SettingsDialog.cpp" line="548"/>
        <location filename="../ui/dialogs/SettingsDialog.cpp" line="561"/>
        <source>%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SettingsDialog.cpp" line="559"/>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="459"/>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SettingsDialog.cpp" line="584"/>
        <source>Select SHX Font Directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SettingsDialog.cpp" line="606"/>
        <source>Confirm Clear SHX Fonts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SettingsDialog.cpp" line="607"/>
        <source>Are you sure you want to clear the SHX font directory?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="687"/>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="689"/>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="902"/>
        <source>Editor Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="690"/>
        <source>Auto-save interval, in minutes (0 to disable auto-save)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="692"/>
        <source>Auto-save Interval (minutes):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="694"/>
        <source>Let Kerfora check for updates once a day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="695"/>
        <source>Automatically check for updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="696"/>
        <source>Hides some of the more advanced settings, can be turned off any time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="697"/>
        <source>Beginner Mode (Simpler Interface)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="699"/>
        <source>Use the system clipboard for copy/paste operations.
Slower, but allows copying from one Kerfora to another, and pasting copied images.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="701"/>
        <source>Use System Clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="702"/>
        <source>If shapes are outside the page boundary, don&apos;t send them to the laser.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="703"/>
        <source>Ignore Out-of-Bounds Shapes if Possible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="704"/>
        <source>If Kerfora is already running, launch files there</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="705"/>
        <source>Auto-Launch Files in Running Copy of Kerfora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="706"/>
        <source>Invert Mouse Wheel Zoom Direction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="708"/>
        <source>Play an error sound if sending a file to the controller fails (DSP controllers only)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="709"/>
        <source>Play Error Sound if File Send Fails</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="711"/>
        <source>Save &quot;Cut Selected Graphics&quot; and &quot;Use Selection Origin&quot; to project file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="712"/>
        <source>Save Cut Selected / Selection Origin to Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="714"/>
        <source>Do not accept &apos;Start&apos; button presses if the monitor is off.
Useful if you press &apos;Space&apos; to wake your computer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="716"/>
        <source>Ignore &apos;Start&apos; Button if Monitor is Off / Asleep</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="717"/>
        <source>Default state for the &quot;Cut Selected&quot; option.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="718"/>
        <source>Default &quot;Cut Selected&quot; State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="720"/>
        <source>Don&apos;t allow the Start button to hold keyboard focus, meaning
you can&apos;t accidentally start a job by pressing the Space bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="722"/>
        <source>Don&apos;t Let &apos;Start&apos; Button Hold Keyboard Focus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="723"/>
        <source>Default state for the &quot;Use Selection Origin&quot; option.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="724"/>
        <source>Default &quot;Use Selection Origin&quot; State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="725"/>
        <source>Save a log of jobs run on the laser in your Documents folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="726"/>
        <source>Save Job Log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="727"/>
        <source>Save job origin options to project file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="728"/>
        <source>Save Job Origin to Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="729"/>
        <source>Use Internal Load / Save Dialogs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="730"/>
        <source>Use External Load / Save Dialogs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="732"/>
        <source>Enable this flag if Open / Import / Save windows crash your system (caused by 3rd party thumbnail extensions)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="734"/>
        <source>Bypass System Load / Save Dialogs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="736"/>
        <source>Save the state of the Move / Rotate / Scale / Shear controls at the bottom of the main window between runs of Kerfora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="738"/>
        <source>Save State of Move / Rotate / Scale Switches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="740"/>
        <source>Reset all cut layer settings to user defaults when creating new file or on application restart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="741"/>
        <source>Load Default Layer Settings on New or Restart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="742"/>
        <source>Automatically switch back to select mode after drawing a single shape</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="743"/>
        <source>Switch to Select mode after drawing a shape</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="745"/>
        <source>Text Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="746"/>
        <source>Default Font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="747"/>
        <source>Arial</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="748"/>
        <source>Default Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="750"/>
        <source>Click to set the SHX font directory path. Shift+Click to clear the current directory.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="751"/>
        <source>Set SHX Font Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="752"/>
        <source>Clear the current SHX directory.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="753"/>
        <source>...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="754"/>
        <source>No SHX Font Path Set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="756"/>
        <source>Enable the &quot;Right-to-Left&quot; checkbox in font settings. For use with text such as Hebrew and Arabic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="757"/>
        <source>Enable Right-To-Left Text Support</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="759"/>
        <source>Double-clicking text in selection mode will show the Text Edit dialog instead of switching to the text tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="761"/>
        <source>Selection Double-Click Shows Text Edit Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="763"/>
        <source>Design Units</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="764"/>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="839"/>
        <source>Millimeters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="765"/>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="842"/>
        <source>Inches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="766"/>
        <source>Snapping</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="767"/>
        <source>Snap to Objects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="768"/>
        <source>Snap to Grid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="769"/>
        <source>Grids</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="770"/>
        <source>Grid Contrast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="775"/>
        <source>Visual Grid Spacing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="776"/>
        <source>Grid Snap Distance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="777"/>
        <source>Click-Selection Tolerance (pixels)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="778"/>
        <source>Object Snap Distance (pixels)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="779"/>
        <source>Shape Move Increments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="780"/>
        <source>Ctrl-Arrow:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="781"/>
        <source>Small move increment when Ctrl-Arrow pressed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="782"/>
        <source>Arrow:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="783"/>
        <source>Move increment when Arrow pressed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="784"/>
        <source>Shift-Arrow:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="785"/>
        <source>Large move increment when Shift-Arrow pressed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="787"/>
        <source>Display / Graphics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="788"/>
        <source>Enable Antialiasing (Slower, but Pretty)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="789"/>
        <source>Draws a dotted cross-hair across the display to show the cursor position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="790"/>
        <source>Show Full Screen Line Cursor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="792"/>
        <source>When enabled, draws filled shapes instead of outlines for scans. Can be VERY slow with antialiasing enabled on complex files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="794"/>
        <source>Filled Rendering (Slower)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="796"/>
        <source>Turn this on to show the &apos;Rotary Enable&apos; toggle in the main laser window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="797"/>
        <source>Show Rotary Enable on Main Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="799"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;When enabled, try to reduce flickering or other motion effects. This can potentially impact performance.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="801"/>
        <source>Reduce Motion (Slower)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="803"/>
        <source>Turn this on to show the Cylinder Correction enable switch on the main window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="804"/>
        <source>Show Cylinder Correction Enable on Main Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="805"/>
        <source>Draw the main edit window with a dark gray background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="806"/>
        <source>Use Dark Background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="807"/>
        <source>Enable this to draw lines showing the center of the workspace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="808"/>
        <source>Show Work Area Center Cross</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="809"/>
        <source>Show numbers on the palette colors (helpful if you&apos;re color blind)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="810"/>
        <source>Show Palette Button Labels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="811"/>
        <source>Enable High DPI Scaling (Requires Restart)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="812"/>
        <source>Round High DPI Scaling to Nearest Integer (Requires Restart)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="813"/>
        <source>Adjust the size of cursors and nodes for higher resolution displays</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="815"/>
        <source>Cursors / Nodes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="818"/>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="820"/>
        <source>Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="819"/>
        <source>Toolbar Icon Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="821"/>
        <source>Curve Quality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="822"/>
        <source>High</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="823"/>
        <source>Font Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="824"/>
        <source>Application Theme (requires restart)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="826"/>
        <source>General Import Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="827"/>
        <source>Automatically group all shapes in a file when importing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="828"/>
        <source>Group Imported Shapes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="829"/>
        <source>Automatically select all shapes in a file after importing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="830"/>
        <source>Select Imported Shapes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="831"/>
        <source>Enable this to import hidden layers in Adobe Illustrator files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="832"/>
        <source>Import Hidden Layers from AI Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="833"/>
        <source>Automatically center file after importing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="834"/>
        <source>Center Imported Shapes in Edit Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="835"/>
        <source>Allow file imports to map shapes to Tool Layers (T1 and T2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="836"/>
        <source>Allow Importing to Tool Layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="837"/>
        <source>DXF Import Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="838"/>
        <source>Auto-Detect Units if Possible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="840"/>
        <source>Microns</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="841"/>
        <source>Centimeters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="843"/>
        <source>Meters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="844"/>
        <source>Feet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="845"/>
        <source>Kilometers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="846"/>
        <source>Skip TEXT and MTEXT objects when importing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="847"/>
        <source>Ignore Text Objects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="848"/>
        <source>Auto-Close Tolerance (mm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="849"/>
        <source>DXF Export Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="850"/>
        <source>Export Arcs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="851"/>
        <source>Convert Arcs to Lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="852"/>
        <source>SVG Import Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="853"/>
        <source>96 DPI - InkScape (default)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="855"/>
        <source>Use this if you copy &amp; paste from Adobe Illustrator and the results are too small.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="856"/>
        <source>72 DPI - Illustrator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="857"/>
        <source>If an SVG can be detected as Illustrator or Inkscape, set the DPI accordingly</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="858"/>
        <source>Auto-detect if possible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="859"/>
        <source>HPGL / PLT Import precision</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="860"/>
        <source>1&quot; / 1000</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="861"/>
        <source>1&quot; / 1016</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="862"/>
        <source>Output Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="863"/>
        <source>When converting curves to line segments for output, how closely must the lines follow the curve?  0.05mm is suggested.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="867"/>
        <source>Curve Tolerance (mm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="870"/>
        <source>Camera Capture System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="871"/>
        <source>The older but potentially more compatible Qt capture system</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="872"/>
        <source>Fallback</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="874"/>
        <source>The new performance-optimized custom capture systems for Windows and MacOS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="875"/>
        <source>Recommended</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="876"/>
        <source>Default Overlay Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="877"/>
        <source>Faster to process, takes less memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="878"/>
        <source>Black and White</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="879"/>
        <source>Slightly slower to process, and takes more memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="880"/>
        <source>Full Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="882"/>
        <source>If your laser area is narrow and deep (larger Y than X) enabling this option
will allow you to rotate the camera 90 degrees, and will use more of the resulting image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="885"/>
        <source>Rotate captures 90 degrees (obsolete and broken. turn this option off, then recalibate and realign your camera)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="887"/>
        <source>Preview Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="888"/>
        <source>Limit Preview Framerate:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="889"/>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="892"/>
        <source>fps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="890"/>
        <source>Set the framerate of the preview window to limit CPU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="891"/>
        <source>Default Camera Mode:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="893"/>
        <source>Choose a preferred camera framerate to control exposure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="894"/>
        <source>WeCreat Camera</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="895"/>
        <source>Machine address:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="896"/>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="898"/>
        <source>IPv4 address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="897"/>
        <source>This computer&apos;s address on the machine&apos;s network:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="900"/>
        <source>The WeCreat camera stays off until both addresses are set.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="903"/>
        <source>Units and Grids</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="904"/>
        <source>Display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="905"/>
        <source>Import / Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_SettingsDialog.cpp" line="906"/>
        <source>Camera</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Shape</name>
    <message>
        <location filename="../document/shapes/Shape.cpp" line="129"/>
        <source>Cut Order Priority</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/Shape.cpp" line="130"/>
        <source>Sets the priority of this shape when used with &apos;Order by Priority&apos;
in the Cut Optimization settings. Lower values are cut first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/Shape.cpp" line="139"/>
        <source>Power Scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/Shape.cpp" line="140"/>
        <source>Scales the power used to cut this shape by this
percentage between Min Power and Max Power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/Shape.cpp" line="147"/>
        <source>Locked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/Shape.cpp" line="148"/>
        <source>Prevents movement or other changes to this shape.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShapeBooleanOp</name>
    <message>
        <location filename="../document/shapeops/ShapeBooleanOp.cpp" line="221"/>
        <source>Preparing shapes...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShapeMakerTool</name>
    <message>
        <location filename="../ui/tools/ShapeMakerTool.cpp" line="79"/>
        <source>Shape Maker</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShapePropertiesWidget</name>
    <message>
        <location filename="../ui/docks/ShapePropertiesWidget.cpp" line="111"/>
        <source>Shape Properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <location filename="../ui/docks/ShapePropertiesWidget.cpp" line="200"/>
        <source>%n shape(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <location filename="../ui/docks/ShapePropertiesWidget.cpp" line="203"/>
        <source>X Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/ShapePropertiesWidget.cpp" line="204"/>
        <source>Y Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/ShapePropertiesWidget.cpp" line="213"/>
        <source>Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/ShapePropertiesWidget.cpp" line="214"/>
        <source>Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/ShapePropertiesWidget.cpp" line="217"/>
        <source>Rotation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/ShapePropertiesWidget.cpp" line="221"/>
        <source>Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/ShapePropertiesWidget.cpp" line="230"/>
        <source>Font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/ShapePropertiesWidget.cpp" line="231"/>
        <source>Text Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/ShapePropertiesWidget.cpp" line="235"/>
        <source>Properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/ShapePropertiesWidget.cpp" line="388"/>
        <source>Change %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SlotResizerDialog</name>
    <message>
        <location filename="../ui/dialogs/SlotResizerDialog.cpp" line="33"/>
        <source>Resize Slots</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SlotResizerDialog.cpp" line="42"/>
        <source>Slot Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SlotResizerDialog.cpp" line="42"/>
        <source>Slot Depth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SlotResizerDialog.cpp" line="42"/>
        <source>Tab Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SlotResizerDialog.cpp" line="53"/>
        <source>Resize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SlotResizerDialog.cpp" line="54"/>
        <source>Slot Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SlotResizerDialog.cpp" line="55"/>
        <source>New Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/SlotResizerDialog.cpp" line="56"/>
        <source>Tolerance</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StartupSettings</name>
    <message>
        <location filename="../core/StartupSettings.cpp" line="29"/>
        <source>the default start-up settings</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StartupTheme</name>
    <message>
        <location filename="../ui/theme/StartupTheme.cpp" line="28"/>
        <location filename="../ui/theme/ThemeFiles.cpp" line="36"/>
        <source>the System theme</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StoredCoordinatesEditor</name>
    <message>
        <location filename="../ui/move/StoredCoordinatesEditor.cpp" line="33"/>
        <source>Saved Positions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/StoredCoordinatesEditor.cpp" line="39"/>
        <source>mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/StoredCoordinatesEditor.cpp" line="40"/>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/StoredCoordinatesEditor.cpp" line="40"/>
        <source>X (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/StoredCoordinatesEditor.cpp" line="40"/>
        <source>Y (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/StoredCoordinatesEditor.cpp" line="41"/>
        <source>Z (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/StoredCoordinatesEditor.cpp" line="41"/>
        <source>Include Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/StoredCoordinatesEditor.cpp" line="49"/>
        <source>Add Current Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/StoredCoordinatesEditor.cpp" line="51"/>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/StoredCoordinatesEditor.cpp" line="53"/>
        <source>Move Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/StoredCoordinatesEditor.cpp" line="55"/>
        <source>Move Down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/StoredCoordinatesEditor.cpp" line="62"/>
        <source>All positions are stored in machine coordinates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/move/StoredCoordinatesEditor.cpp" line="232"/>
        <source>Position %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TaperWarpDialog</name>
    <message>
        <location filename="../ui/dialogs/TaperWarpDialog.cpp" line="138"/>
        <source>Correction: %0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/TaperWarpDialog.cpp" line="161"/>
        <source>Warp shapes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_TaperWarpDialog.cpp" line="117"/>
        <source>Taper Warp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_TaperWarpDialog.cpp" line="118"/>
        <source>Object Top is:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_TaperWarpDialog.cpp" line="119"/>
        <source>Top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_TaperWarpDialog.cpp" line="120"/>
        <source>Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_TaperWarpDialog.cpp" line="121"/>
        <source>Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_TaperWarpDialog.cpp" line="122"/>
        <source>Top (T)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_TaperWarpDialog.cpp" line="123"/>
        <source>Top Diameter  (T):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_TaperWarpDialog.cpp" line="124"/>
        <location filename="../ui/dialogs/Ui_TaperWarpDialog.cpp" line="127"/>
        <location filename="../ui/dialogs/Ui_TaperWarpDialog.cpp" line="129"/>
        <source>mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_TaperWarpDialog.cpp" line="125"/>
        <source>Length (L)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_TaperWarpDialog.cpp" line="126"/>
        <source>Length (L):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_TaperWarpDialog.cpp" line="128"/>
        <source>Bottom Diameter (B):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/dialogs/Ui_TaperWarpDialog.cpp" line="130"/>
        <source>Bottom (B)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TextShape</name>
    <message>
        <location filename="../document/shapes/TextShape.cpp" line="215"/>
        <source>Max Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/TextShape.cpp" line="216"/>
        <source>Text will begin scaling if the length exceeds this, use zero for no limit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/TextShape.cpp" line="222"/>
        <source>Squeeze</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/TextShape.cpp" line="223"/>
        <source>When scaling, squeeze the text (horizontal only) or scale in both directions.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/TextShape.cpp" line="229"/>
        <source>Ignore Empty Vars</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../document/shapes/TextShape.cpp" line="230"/>
        <source>If a variable text field is blank, remove the previous or following newline, if present.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TopwisdomProtocol</name>
    <message>
        <location filename="../laser/dsp/Protocol_Topwisdom_Files.cpp" line="162"/>
        <source>Deleting all files...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TraceImageDialog</name>
    <message>
        <location filename="../ui/trace/Ui_TraceImageDialog.cpp" line="82"/>
        <source>Trace Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/trace/Ui_TraceImageDialog.cpp" line="94"/>
        <source>Lowest brightness to include in the traced output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/trace/Ui_TraceImageDialog.cpp" line="97"/>
        <source>Trace Transparency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/trace/Ui_TraceImageDialog.cpp" line="99"/>
        <source>If this image has a transparency channel, trace that instead of the brightness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/trace/Ui_TraceImageDialog.cpp" line="109"/>
        <source>Highest brightness to include in the traced output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/trace/Ui_TraceImageDialog.cpp" line="112"/>
        <source>Sketch Trace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/trace/Ui_TraceImageDialog.cpp" line="113"/>
        <source>A smarter method for sketches, line drawings, or handwriting, especially those with uneven lighting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/trace/Ui_TraceImageDialog.cpp" line="142"/>
        <source>Delete Image After Trace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/trace/Ui_TraceImageDialog.cpp" line="143"/>
        <source>Delete source image from project after trace completes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TwoPointRotate</name>
    <message>
        <location filename="../ui/tools/TwoPointRotateTool.cpp" line="30"/>
        <source>Select the first point - the center of rotation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/tools/TwoPointRotateTool.cpp" line="32"/>
        <source>Click and drag the 2nd point, where you will rotate from</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/tools/TwoPointRotateTool.cpp" line="34"/>
        <source>Drag the 2nd point to rotate, hold [Shift] to also scale</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UndoAddLinePoint</name>
    <message>
        <location filename="../document/undo/UndoAddLinePoint.cpp" line="19"/>
        <location filename="../ui/tools/LineTool.cpp" line="65"/>
        <source>Add line</source>
        <comment>undo name for &apos;Add line&apos;</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UndoAddNewShapes</name>
    <message>
        <location filename="../document/undo/UndoAddNewShapes.cpp" line="40"/>
        <source>Add new shapes</source>
        <comment>undo name for &apos;Add new shapes&apos;</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UndoApplyCropToImage</name>
    <message>
        <location filename="../document/undo/UndoApplyCropToImage.cpp" line="38"/>
        <source>Apply Crop to Image</source>
        <comment>undo name for &apos;Apply Crop to Image&apos;</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UndoApplyPathToText</name>
    <message>
        <location filename="../document/undo/UndoApplyPathToText.cpp" line="50"/>
        <source>Apply Path to Text</source>
        <comment>undo name for &apos;Apply Path to Text&apos;</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UndoBakeTransform</name>
    <message>
        <location filename="../document/undo/UndoBakeTransform.cpp" line="33"/>
        <source>Bake transform</source>
        <comment>undo name for &apos;Bake vertex transforms&apos;</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UndoFlattenImageCrop</name>
    <message>
        <location filename="../document/undo/UndoFlattenImageCrop.cpp" line="50"/>
        <source>Flatten Image Mask</source>
        <comment>undo name for &apos;Flatten Image Mask&apos;</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UndoRemoveCropFromImage</name>
    <message>
        <location filename="../document/undo/UndoRemoveCropFromImage.cpp" line="16"/>
        <source>Remove Crop from Image</source>
        <comment>undo name for &apos;Remove Crop from Image&apos;</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UndoReversePath</name>
    <message>
        <location filename="../document/undo/UndoReversePath.cpp" line="20"/>
        <source>Reverse path</source>
        <comment>undo name for &apos;Reverse path&apos;</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VariableTextWidget</name>
    <message>
        <location filename="../ui/docks/VariableTextWidget.cpp" line="123"/>
        <source>Variable Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/VariableTextWidget.cpp" line="124"/>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/VariableTextWidget.cpp" line="125"/>
        <source>End</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/VariableTextWidget.cpp" line="126"/>
        <source>Increment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/VariableTextWidget.cpp" line="127"/>
        <source>Current</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/VariableTextWidget.cpp" line="128"/>
        <source>CSV File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/VariableTextWidget.cpp" line="129"/>
        <source>Load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/VariableTextWidget.cpp" line="130"/>
        <source>Choose the CSV file whose records the merge fields show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/VariableTextWidget.cpp" line="131"/>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/VariableTextWidget.cpp" line="132"/>
        <source>Forget the CSV file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/VariableTextWidget.cpp" line="133"/>
        <source>Auto-advance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/VariableTextWidget.cpp" line="134"/>
        <source>Advance the current value after each job sent to the laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/VariableTextWidget.cpp" line="135"/>
        <source>Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/VariableTextWidget.cpp" line="136"/>
        <source>Set the current value back to the start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/VariableTextWidget.cpp" line="137"/>
        <source>Step back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/VariableTextWidget.cpp" line="138"/>
        <source>Advance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/VariableTextWidget.cpp" line="154"/>
        <source>No CSV file</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <location filename="../ui/docks/VariableTextWidget.cpp" line="155"/>
        <source>%n record(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <location filename="../ui/docks/VariableTextWidget.cpp" line="192"/>
        <source>Choose a CSV file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/VariableTextWidget.cpp" line="192"/>
        <source>CSV files (*.csv *.txt);;All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/VariableTextWidget.cpp" line="208"/>
        <location filename="../ui/docks/VariableTextWidget.cpp" line="212"/>
        <source>CSV file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/VariableTextWidget.cpp" line="208"/>
        <source>The file %1 was not found or cannot be opened.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/docks/VariableTextWidget.cpp" line="212"/>
        <source>Formatting error in the CSV file on line %1: its records do not all have the same number of fields.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WarpTool</name>
    <message>
        <location filename="../ui/tools/WarpTool.cpp" line="106"/>
        <source>Drag corners to warp.  Hold Shift or Ctrl for symmetry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/tools/WarpTool.cpp" line="122"/>
        <source>Warp shapes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>gcode_thread</name>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_JobEnd.cpp" line="35"/>
        <source>Stream failed: %1 lines refused (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_JobEnd.cpp" line="42"/>
        <source>The controller sent answers for lines it was never sent: the job was halted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_JobEnd.cpp" line="48"/>
        <source>The controller sent a reply that cannot be read: the job was halted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_JobEnd.cpp" line="54"/>
        <source>Starting stream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_JobEnd.cpp" line="133"/>
        <source>Stream stopped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_JobEnd.cpp" line="144"/>
        <location filename="../laser/gcode/Protocol_GCode_Stream.cpp" line="497"/>
        <location filename="../laser/gcode/Protocol_GCode_Stream.cpp" line="682"/>
        <location filename="../ui/mainwindow/MainWindow.cpp" line="244"/>
        <source>Connection lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_JobEnd.cpp" line="147"/>
        <location filename="../laser/gcode/Protocol_GCode_Stream.cpp" line="355"/>
        <location filename="../laser/gcode/Protocol_GCode_Stream.cpp" line="700"/>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="521"/>
        <source>Controller stopped answering</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_JobEnd.cpp" line="153"/>
        <source>Stream halted by %1 at line %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_JobEnd.cpp" line="163"/>
        <source>Stream halted by an error at line %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Stream.cpp" line="119"/>
        <source>Stream completed in %1:%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Stream.cpp" line="122"/>
        <source>Stream completed in %1:%2:%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Stream.cpp" line="412"/>
        <source>Line %1 is too long for the controller&apos;s receive buffer (%2 bytes)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Stream.cpp" line="495"/>
        <source>Job halted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Stream.cpp" line="539"/>
        <source>On or near line %1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/Protocol_JCZFiber_Loop.cpp" line="185"/>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="180"/>
        <source>Waiting for connection...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="229"/>
        <source>Attempting to connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="248"/>
        <source>Port failed to open - already in use?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="257"/>
        <source>Waiting for not busy...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="261"/>
        <source>Connecting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="375"/>
        <source>Disconnecting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="423"/>
        <source>Homing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="427"/>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="1362"/>
        <source>Waiting for response...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="490"/>
        <source>Garbled reply: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="639"/>
        <source>Your Grbl may not support Variable Power mode (M4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="641"/>
        <source>If your laser does not turn off between cuts,</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="643"/>
        <source>switch to the GRBL-M3 device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="699"/>
        <source>Target buffer size found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="712"/>
        <source>Cluster size found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="851"/>
        <source>Laser mode is off ($32=0): the laser stays on during rapid moves</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/Protocol_JCZFiber_Board.cpp" line="64"/>
        <source>Flashing card driver...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>grbl_thread</name>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="33"/>
        <source>G-code words consist of a letter and a value. Letter was not found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="34"/>
        <source>Numeric value format is not valid or missing an expected value.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="35"/>
        <source>Grbl &apos;$&apos; system command was not recognized or supported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="36"/>
        <source>Negative value received for an expected positive value.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="37"/>
        <source>Homing cycle is not enabled in your Grbl settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="38"/>
        <source>Minimum step pulse time must be greater than 3usec.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="39"/>
        <source>EEPROM read failed. Reset and restored to default values.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="40"/>
        <source>Grbl ‘$’ command cannot be used unless Grbl is IDLE. Ensures smooth operation during a job.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="41"/>
        <source>G-code locked out during alarm or jog state.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="42"/>
        <source>Soft limits cannot be enabled without homing also enabled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="43"/>
        <source>Max characters per line exceeded. Line was not processed and executed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="44"/>
        <source>(Compile Option) Grbl ‘$’ setting value exceeds the maximum step rate supported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="45"/>
        <source>Safety door detected as opened and door state initiated.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="46"/>
        <source>(Grbl-Mega Only) Build info or startup line exceeded EEPROM line length limit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="47"/>
        <source>Jog target exceeds machine travel. Command ignored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="48"/>
        <source>Jog command with no ‘=’ or contains prohibited g-code.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="52"/>
        <source>Unsupported or invalid g-code command found in block.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="53"/>
        <source>More than one g-code command from same modal group found in block.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="54"/>
        <source>Feed rate has not yet been set or is undefined.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="55"/>
        <source>G-code command in block requires an integer value.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="56"/>
        <source>Two G-code commands that both require the use of the XYZ axis words were detected in the block.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="57"/>
        <source>A G-code word was repeated in the block.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="58"/>
        <source>A G-code command implicitly or explicitly requires XYZ axis words in the block, but none were detected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="59"/>
        <source>N line number value is not within the valid range of 1 – 9,999,999.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="60"/>
        <source>A G-code command was sent, but is missing some required P or L value words in the line.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="61"/>
        <source>Grbl supports six work coordinate systems G54-G59. G59.1, G59.2, and G59.3 are not supported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="62"/>
        <source>The G53 G-code command requires either a G0 seek or G1 feed motion mode to be active. A different motion was active.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="63"/>
        <source>There are unused axis words in the block and G80 motion mode cancel is active.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="64"/>
        <source>A G2 or G3 arc was commanded but there are no XYZ axis words in the selected plane to trace the arc.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="68"/>
        <source>There are unused, leftover G-code words that aren’t used by any command in the block.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="70"/>
        <source>An invalid tool number sent to the parser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="75"/>
        <source>Hard limit triggered. Machine position is likely lost due to sudden and immediate halt. Re-homing is highly recommended.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="76"/>
        <source>G-code motion target exceeds machine travel. Machine position safely retained. Alarm may be unlocked. (Right-click the &apos;Devices&apos; button to reset the connection)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="77"/>
        <source>Reset while in motion. Grbl cannot guarantee position. Lost steps are likely. Re-homing is highly recommended.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="78"/>
        <source>Probe fail. The probe is not in the expected initial state before starting probe cycle, where G38.2 and G38.3 is not triggered and G38.4 and G38.5 is triggered.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="79"/>
        <source>Probe fail. Probe did not contact the workpiece within the programmed travel for G38.2 and G38.4.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="80"/>
        <source>Homing fail. Reset during active homing cycle.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="81"/>
        <source>Homing fail. Safety door was opened during active homing cycle.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="82"/>
        <source>Homing fail. Cycle failed to clear limit switch when pulling off. Try increasing pull-off setting or check wiring.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/gcode/Protocol_GCode_Thread.cpp" line="83"/>
        <source>Homing fail. Could not find limit switch within search distance. Defined as 1.5 * max_travel on search and 5 * pulloff on locate phases.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>jcz_fiber_thread</name>
    <message>
        <location filename="../laser/galvo/Protocol_JCZFiber_Board.cpp" line="28"/>
        <source>Found LMC2-Lite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/Protocol_JCZFiber_Board.cpp" line="29"/>
        <source>Found LMC2-Lite-Digital</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/Protocol_JCZFiber_Board.cpp" line="30"/>
        <source>Found USB-Lite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/Protocol_JCZFiber_Board.cpp" line="31"/>
        <source>Found LMC4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/Protocol_JCZFiber_Board.cpp" line="32"/>
        <source>Found LMC4 Digital</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/Protocol_JCZFiber_Board.cpp" line="33"/>
        <source>Found LMC-Dynamic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/Protocol_JCZFiber_Board.cpp" line="34"/>
        <source>Found USB-Lite dual-source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/Protocol_JCZFiber_Board.cpp" line="117"/>
        <source>Unrecognized board signature: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/Protocol_JCZFiber_Board.cpp" line="123"/>
        <source>Found LMC4 Digital - Wrong laser type chosen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/Protocol_JCZFiber_Loop.cpp" line="222"/>
        <source>Error encountered - Disconnected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/Protocol_JCZFiber_Loop.cpp" line="262"/>
        <source>This board needs its firmware loaded, which this version cannot do.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/Protocol_JCZFiber_Loop.cpp" line="337"/>
        <location filename="../laser/galvo/Protocol_JCZFiber_Loop.cpp" line="449"/>
        <source>External stop triggered</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>jcz_thread</name>
    <message>
        <location filename="../laser/galvo/Protocol_JCZFiber_Loop.cpp" line="79"/>
        <location filename="../laser/galvo/Protocol_TARVOFiber_Job.cpp" line="372"/>
        <source>Job completed in %1:%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/Protocol_JCZFiber_Loop.cpp" line="82"/>
        <location filename="../laser/galvo/Protocol_TARVOFiber_Job.cpp" line="375"/>
        <source>Job completed in %1:%2:%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/Protocol_TARVOFiber_Thread.cpp" line="85"/>
        <source>The job could not be started (error 0x%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../laser/galvo/Protocol_TARVOFiber_Thread.cpp" line="137"/>
        <source>Error encountered - Disconnected</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
