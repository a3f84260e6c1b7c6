<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="xx">
<context>
    <name>MainWindow</name>
    <message>
        <source>&amp;New</source>
        <translation>xx:&amp;New</translation>
    </message>
    <message>
        <source>New Window</source>
        <translation>xx:New Window</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>xx:&amp;Open</translation>
    </message>
    <message>
        <source>&amp;Import</source>
        <translation>xx:&amp;Import</translation>
    </message>
    <message>
        <source>Show Notes</source>
        <translation>xx:Show Notes</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>xx:&amp;Save</translation>
    </message>
    <message>
        <source>Save &amp;As</source>
        <translation>xx:Save &amp;As</translation>
    </message>
    <message>
        <source>Save_cut_file</source>
        <translation>xx:Save_cut_file</translation>
    </message>
    <message>
        <source>&amp;Export</source>
        <translation>xx:&amp;Export</translation>
    </message>
    <message>
        <source>Import Prefs</source>
        <translation>xx:Import Prefs</translation>
    </message>
    <message>
        <source>Export Prefs</source>
        <translation>xx:Export Prefs</translation>
    </message>
    <message>
        <source>Open Prefs Folder</source>
        <translation>xx:Open Prefs Folder</translation>
    </message>
    <message>
        <source>Load Prefs Backup</source>
        <translation>xx:Load Prefs Backup</translation>
    </message>
    <message>
        <source>Edit Hotkeys</source>
        <translation>xx:Edit Hotkeys</translation>
    </message>
    <message>
        <source>Import Bundle</source>
        <translation>xx:Import Bundle</translation>
    </message>
    <message>
        <source>Export Bundle</source>
        <translation>xx:Export Bundle</translation>
    </message>
    <message>
        <source>Export Vendor Bundle</source>
        <translation>xx:Export Vendor Bundle</translation>
    </message>
    <message>
        <source>Print (Black Only)</source>
        <translation>xx:Print (Black Only)</translation>
    </message>
    <message>
        <source>Print (Keep Colors)</source>
        <translation>xx:Print (Keep Colors)</translation>
    </message>
    <message>
        <source>Save Processed Bitmap</source>
        <translation>xx:Save Processed Bitmap</translation>
    </message>
    <message>
        <source>Save Background Capture</source>
        <translation>xx:Save Background Capture</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>xx:E&amp;xit</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>xx:&amp;Undo</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>xx:&amp;Redo</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>xx:Select &amp;All</translation>
    </message>
    <message>
        <source>&amp;Invert Selection</source>
        <translation>xx:&amp;Invert Selection</translation>
    </message>
    <message>
        <source>C&amp;ut</source>
        <translation>xx:C&amp;ut</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>xx:&amp;Copy</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>xx:Duplicate</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>xx:&amp;Paste</translation>
    </message>
    <message>
        <source>Paste in Place</source>
        <translation>xx:Paste in Place</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>xx:Delete</translation>
    </message>
    <message>
        <source>Convert to Path</source>
        <translation>xx:Convert to Path</translation>
    </message>
    <message>
        <source>Convert to Bitmap</source>
        <translation>xx:Convert to Bitmap</translation>
    </message>
    <message>
        <source>Close Path</source>
        <translation>xx:Close Path</translation>
    </message>
    <message>
        <source>Close Selected Paths With Tolerance</source>
        <translation>xx:Close Selected Paths With Tolerance</translation>
    </message>
    <message>
        <source>Auto-&amp;Join Selected Shapes</source>
        <translation>xx:Auto-&amp;Join Selected Shapes</translation>
    </message>
    <message>
        <source>Optimize Selected Shapes</source>
        <translation>xx:Optimize Selected Shapes</translation>
    </message>
    <message>
        <source>Delete Duplicates</source>
        <translation>xx:Delete Duplicates</translation>
    </message>
    <message>
        <source>Delete Overlapping Lines</source>
        <translation>xx:Delete Overlapping Lines</translation>
    </message>
    <message>
        <source>Select Open Shapes</source>
        <translation>xx:Select Open Shapes</translation>
    </message>
    <message>
        <source>Select Open Shapes Set to Fill</source>
        <translation>xx:Select Open Shapes Set to Fill</translation>
    </message>
    <message>
        <source>Select All Shapes in Current Layer</source>
        <translation>xx:Select All Shapes in Current Layer</translation>
    </message>
    <message>
        <source>Select Contained Shapes</source>
        <translation>xx:Select Contained Shapes</translation>
    </message>
    <message>
        <source>Select Shapes Smaller Than Selected</source>
        <translation>xx:Select Shapes Smaller Than Selected</translation>
    </message>
    <message>
        <source>Refresh Image</source>
        <translation>xx:Refresh Image</translation>
    </message>
    <message>
        <source>Replace Image</source>
        <translation>xx:Replace Image</translation>
    </message>
    <message>
        <source>Replace Image to Fit</source>
        <translation>xx:Replace Image to Fit</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>xx:&amp;Settings</translation>
    </message>
    <message>
        <source>&amp;Select</source>
        <translation>xx:&amp;Select</translation>
    </message>
    <message>
        <source>Draw &amp;Lines</source>
        <translation>xx:Draw &amp;Lines</translation>
    </message>
    <message>
        <source>&amp;Rectangle</source>
        <translation>xx:&amp;Rectangle</translation>
    </message>
    <message>
        <source>&amp;Ellipse</source>
        <translation>xx:&amp;Ellipse</translation>
    </message>
    <message>
        <source>Triangle</source>
        <translation>xx:Triangle</translation>
    </message>
    <message>
        <source>Pentagon</source>
        <translation>xx:Pentagon</translation>
    </message>
    <message>
        <source>Polygon</source>
        <translation>xx:Polygon</translation>
    </message>
    <message>
        <source>Octagon</source>
        <translation>xx:Octagon</translation>
    </message>
    <message>
        <source>Star</source>
        <translation>xx:Star</translation>
    </message>
    <message>
        <source>Dual Star</source>
        <translation>xx:Dual Star</translation>
    </message>
    <message>
        <source>Edit &amp;Nodes</source>
        <translation>xx:Edit &amp;Nodes</translation>
    </message>
    <message>
        <source>Trim Shapes</source>
        <translation>xx:Trim Shapes</translation>
    </message>
    <message>
        <source>Add &amp;Tabs</source>
        <translation>xx:Add &amp;Tabs</translation>
    </message>
    <message>
        <source>Edit &amp;Text</source>
        <translation>xx:Edit &amp;Text</translation>
    </message>
    <message>
        <source>Position Laser</source>
        <translation>xx:Position Laser</translation>
    </message>
    <message>
        <source>Measure</source>
        <translation>xx:Measure</translation>
    </message>
    <message>
        <source>Create Bar Code</source>
        <translation>xx:Create Bar Code</translation>
    </message>
    <message>
        <source>PathTree Debug</source>
        <translation>xx:PathTree Debug</translation>
    </message>
    <message>
        <source>&amp;Offset Shapes</source>
        <translation>xx:&amp;Offset Shapes</translation>
    </message>
    <message>
        <source>&amp;Weld Shapes</source>
        <translation>xx:&amp;Weld Shapes</translation>
    </message>
    <message>
        <source>Boolean &amp;Union</source>
        <translation>xx:Boolean &amp;Union</translation>
    </message>
    <message>
        <source>Boolean &amp;Subtract</source>
        <translation>xx:Boolean &amp;Subtract</translation>
    </message>
    <message>
        <source>Boolean &amp;Intersection</source>
        <translation>xx:Boolean &amp;Intersection</translation>
    </message>
    <message>
        <source>Boolean Assistant</source>
        <translation>xx:Boolean Assistant</translation>
    </message>
    <message>
        <source>Cut Shapes</source>
        <translation>xx:Cut Shapes</translation>
    </message>
    <message>
        <source>Adjust Image</source>
        <translation>xx:Adjust Image</translation>
    </message>
    <message>
        <source>Trace Image</source>
        <translation>xx:Trace Image</translation>
    </message>
    <message>
        <source>Multi-File Trace Image </source>
        <translation>xx:Multi-File Trace Image </translation>
    </message>
    <message>
        <source>Apply Path to Text</source>
        <translation>xx:Apply Path to Text</translation>
    </message>
    <message>
        <source>Apply Mask to Image</source>
        <translation>xx:Apply Mask to Image</translation>
    </message>
    <message>
        <source>Crop Image</source>
        <translation>xx:Crop Image</translation>
    </message>
    <message>
        <source>Resize Slots in Selection</source>
        <translation>xx:Resize Slots in Selection</translation>
    </message>
    <message>
        <source>Warp Selection (4 points)</source>
        <translation>xx:Warp Selection (4 points)</translation>
    </message>
    <message>
        <source>Deform Selection (16 points)</source>
        <translation>xx:Deform Selection (16 points)</translation>
    </message>
    <message>
        <source>Shape Maker</source>
        <translation>xx:Shape Maker</translation>
    </message>
    <message>
        <source>&amp;Group</source>
        <translation>xx:&amp;Group</translation>
    </message>
    <message>
        <source>&amp;Ungroup</source>
        <translation>xx:&amp;Ungroup</translation>
    </message>
    <message>
        <source>Auto-Group</source>
        <translation>xx:Auto-Group</translation>
    </message>
    <message>
        <source>Flip &amp;Horizontal</source>
        <translation>xx:Flip &amp;Horizontal</translation>
    </message>
    <message>
        <source>Flip &amp;Vertical</source>
        <translation>xx:Flip &amp;Vertical</translation>
    </message>
    <message>
        <source>&amp;Mirror Across Line</source>
        <translation>xx:&amp;Mirror Across Line</translation>
    </message>
    <message>
        <source>Rotate 90° Clockwise</source>
        <translation>xx:Rotate 90° Clockwise</translation>
    </message>
    <message>
        <source>Rotate 90° Counter-Clockwise</source>
        <translation>xx:Rotate 90° Counter-Clockwise</translation>
    </message>
    <message>
        <source>Two-Point Rotate / Scale</source>
        <translation>xx:Two-Point Rotate / Scale</translation>
    </message>
    <message>
        <source>Align Centers</source>
        <translation>xx:Align Centers</translation>
    </message>
    <message>
        <source>Align &amp;Left</source>
        <translation>xx:Align &amp;Left</translation>
    </message>
    <message>
        <source>Align &amp;Right</source>
        <translation>xx:Align &amp;Right</translation>
    </message>
    <message>
        <source>Align &amp;Top</source>
        <translation>xx:Align &amp;Top</translation>
    </message>
    <message>
        <source>Align &amp;Bottom</source>
        <translation>xx:Align &amp;Bottom</translation>
    </message>
    <message>
        <source>Align H-&amp;Center</source>
        <translation>xx:Align H-&amp;Center</translation>
    </message>
    <message>
        <source>Align V-Center</source>
        <translation>xx:Align V-Center</translation>
    </message>
    <message>
        <source>Distribute H-Spaced</source>
        <translation>xx:Distribute H-Spaced</translation>
    </message>
    <message>
        <source>Distribute H-Centered</source>
        <translation>xx:Distribute H-Centered</translation>
    </message>
    <message>
        <source>Distribute V-Spaced</source>
        <translation>xx:Distribute V-Spaced</translation>
    </message>
    <message>
        <source>Distribute V-Centered</source>
        <translation>xx:Distribute V-Centered</translation>
    </message>
    <message>
        <source>Move H-Together</source>
        <translation>xx:Move H-Together</translation>
    </message>
    <message>
        <source>Move V-Together</source>
        <translation>xx:Move V-Together</translation>
    </message>
    <message>
        <source>Nest Selected</source>
        <translation>xx:Nest Selected</translation>
    </message>
    <message>
        <source>Dock Left</source>
        <translation>xx:Dock Left</translation>
    </message>
    <message>
        <source>Dock Right</source>
        <translation>xx:Dock Right</translation>
    </message>
    <message>
        <source>Dock Up</source>
        <translation>xx:Dock Up</translation>
    </message>
    <message>
        <source>Dock Down</source>
        <translation>xx:Dock Down</translation>
    </message>
    <message>
        <source>Move to Laser Position</source>
        <translation>xx:Move to Laser Position</translation>
    </message>
    <message>
        <source>Move to Page Center</source>
        <translation>xx:Move to Page Center</translation>
    </message>
    <message>
        <source>Move to Upper Left</source>
        <translation>xx:Move to Upper Left</translation>
    </message>
    <message>
        <source>Move to Upper Right</source>
        <translation>xx:Move to Upper Right</translation>
    </message>
    <message>
        <source>Move to Lower Left</source>
        <translation>xx:Move to Lower Left</translation>
    </message>
    <message>
        <source>Move to Lower Right</source>
        <translation>xx:Move to Lower Right</translation>
    </message>
    <message>
        <source>Move to Left</source>
        <translation>xx:Move to Left</translation>
    </message>
    <message>
        <source>Move to Right</source>
        <translation>xx:Move to Right</translation>
    </message>
    <message>
        <source>Move to Top</source>
        <translation>xx:Move to Top</translation>
    </message>
    <message>
        <source>Move to Bottom</source>
        <translation>xx:Move to Bottom</translation>
    </message>
    <message>
        <source>Move Laser to Selection Center</source>
        <translation>xx:Move Laser to Selection Center</translation>
    </message>
    <message>
        <source>Move Laser to Upper Left of Selection</source>
        <translation>xx:Move Laser to Upper Left of Selection</translation>
    </message>
    <message>
        <source>Move Laser to Upper Right of Selection</source>
        <translation>xx:Move Laser to Upper Right of Selection</translation>
    </message>
    <message>
        <source>Move Laser to Lower Left of Selection</source>
        <translation>xx:Move Laser to Lower Left of Selection</translation>
    </message>
    <message>
        <source>Move Laser to Lower Right of Selection</source>
        <translation>xx:Move Laser to Lower Right of Selection</translation>
    </message>
    <message>
        <source>Move Laser to Top of Selection</source>
        <translation>xx:Move Laser to Top of Selection</translation>
    </message>
    <message>
        <source>Move Laser to Bottom of Selection</source>
        <translation>xx:Move Laser to Bottom of Selection</translation>
    </message>
    <message>
        <source>Move Laser to Left of Selection</source>
        <translation>xx:Move Laser to Left of Selection</translation>
    </message>
    <message>
        <source>Move Laser to Right of Selection</source>
        <translation>xx:Move Laser to Right of Selection</translation>
    </message>
    <message>
        <source>Jog Laser Left</source>
        <translation>xx:Jog Laser Left</translation>
    </message>
    <message>
        <source>Jog Laser Right</source>
        <translation>xx:Jog Laser Right</translation>
    </message>
    <message>
        <source>Jog Laser Down</source>
        <translation>xx:Jog Laser Down</translation>
    </message>
    <message>
        <source>Jog Laser Up</source>
        <translation>xx:Jog Laser Up</translation>
    </message>
    <message>
        <source>Grid / Array</source>
        <translation>xx:Grid / Array</translation>
    </message>
    <message>
        <source>Circular Array</source>
        <translation>xx:Circular Array</translation>
    </message>
    <message>
        <source>Copy Along Path</source>
        <translation>xx:Copy Along Path</translation>
    </message>
    <message>
        <source>Create rubber band outline from selection</source>
        <translation>xx:Create rubber band outline from selection</translation>
    </message>
    <message>
        <source>Brea&amp;k Apart</source>
        <translation>xx:Brea&amp;k Apart</translation>
    </message>
    <message>
        <source>Push Forward in Draw Order</source>
        <translation>xx:Push Forward in Draw Order</translation>
    </message>
    <message>
        <source>Push Backward in Draw Order</source>
        <translation>xx:Push Backward in Draw Order</translation>
    </message>
    <message>
        <source>Push to Front</source>
        <translation>xx:Push to Front</translation>
    </message>
    <message>
        <source>Push to Back</source>
        <translation>xx:Push to Back</translation>
    </message>
    <message>
        <source>Lock Selected Shapes</source>
        <translation>xx:Lock Selected Shapes</translation>
    </message>
    <message>
        <source>Unlock Selected Shapes</source>
        <translation>xx:Unlock Selected Shapes</translation>
    </message>
    <message>
        <source>Start Wizard</source>
        <translation>xx:Start Wizard</translation>
    </message>
    <message>
        <source>Set First Target Position</source>
        <translation>xx:Set First Target Position</translation>
    </message>
    <message>
        <source>Set Second Target Position</source>
        <translation>xx:Set Second Target Position</translation>
    </message>
    <message>
        <source>Align Output to Targets</source>
        <translation>xx:Align Output to Targets</translation>
    </message>
    <message>
        <source>Align Output to Targets (no scaling)</source>
        <translation>xx:Align Output to Targets (no scaling)</translation>
    </message>
    <message>
        <source>Reset Print and Cut</source>
        <translation>xx:Reset Print and Cut</translation>
    </message>
    <message>
        <source>Calibrate Camera Lens</source>
        <translation>xx:Calibrate Camera Lens</translation>
    </message>
    <message>
        <source>Calibrate Camera Alignment</source>
        <translation>xx:Calibrate Camera Alignment</translation>
    </message>
    <message>
        <source>Rotary Setup</source>
        <translation>xx:Rotary Setup</translation>
    </message>
    <message>
        <source>Feeder Setup</source>
        <translation>xx:Feeder Setup</translation>
    </message>
    <message>
        <source>Cylinder Correction Setup</source>
        <translation>xx:Cylinder Correction Setup</translation>
    </message>
    <message>
        <source>Repeat Marking</source>
        <translation>xx:Repeat Marking</translation>
    </message>
    <message>
        <source>Focus Test</source>
        <translation>xx:Focus Test</translation>
    </message>
    <message>
        <source>Interval Test</source>
        <translation>xx:Interval Test</translation>
    </message>
    <message>
        <source>Material Test</source>
        <translation>xx:Material Test</translation>
    </message>
    <message>
        <source>Center Finder</source>
        <translation>xx:Center Finder</translation>
    </message>
    <message>
        <source>Taper Warp</source>
        <translation>xx:Taper Warp</translation>
    </message>
    <message>
        <source>9 Point Correction (Easy)</source>
        <translation>xx:9 Point Correction (Easy)</translation>
    </message>
    <message>
        <source>Manage Devices</source>
        <translation>xx:Manage Devices</translation>
    </message>
    <message>
        <source>Device Settings</source>
        <translation>xx:Device Settings</translation>
    </message>
    <message>
        <source>Machine Settings</source>
        <translation>xx:Machine Settings</translation>
    </message>
    <message>
        <source>Get Controller Info</source>
        <translation>xx:Get Controller Info</translation>
    </message>
    <message>
        <source>Reset to Default Layout</source>
        <translation>xx:Reset to Default Layout</translation>
    </message>
    <message>
        <source>&amp;Preview</source>
        <translation>xx:&amp;Preview</translation>
    </message>
    <message>
        <source>Zoom to Page</source>
        <translation>xx:Zoom to Page</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>xx:Zoom In</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>xx:Zoom Out</translation>
    </message>
    <message>
        <source>&amp;Frame Selection</source>
        <translation>xx:&amp;Frame Selection</translation>
    </message>
    <message>
        <source>View Style:</source>
        <translation>xx:View Style:</translation>
    </message>
    <message>
        <source>-  Wireframe / Coarse</source>
        <translation>xx:-  Wireframe / Coarse</translation>
    </message>
    <message>
        <source>-  Wireframe / Smooth</source>
        <translation>xx:-  Wireframe / Smooth</translation>
    </message>
    <message>
        <source>-  Filled / Coarse</source>
        <translation>xx:-  Filled / Coarse</translation>
    </message>
    <message>
        <source>-  Filled / Smooth</source>
        <translation>xx:-  Filled / Smooth</translation>
    </message>
    <message>
        <source>Toggle Wireframe / Filled</source>
        <translation>xx:Toggle Wireframe / Filled</translation>
    </message>
    <message>
        <source>Toggle Side Panels</source>
        <translation>xx:Toggle Side Panels</translation>
    </message>
    <message>
        <source>Start Focus Calibration</source>
        <translation>xx:Start Focus Calibration</translation>
    </message>
    <message>
        <source>Edit Focus Calibration Value</source>
        <translation>xx:Edit Focus Calibration Value</translation>
    </message>
    <message>
        <source>Find Wifi Device</source>
        <translation>xx:Find Wifi Device</translation>
    </message>
    <message>
        <source>Start Lens Clean (Gen1)</source>
        <translation>xx:Start Lens Clean (Gen1)</translation>
    </message>
    <message>
        <source>Start Lens Clean (Gen2)</source>
        <translation>xx:Start Lens Clean (Gen2)</translation>
    </message>
    <message>
        <source>Update Firmware</source>
        <translation>xx:Update Firmware</translation>
    </message>
    <message>
        <source>Update WiFi Firmware</source>
        <translation>xx:Update WiFi Firmware</translation>
    </message>
    <message>
        <source>Help Center</source>
        <translation>xx:Help Center</translation>
    </message>
    <message>
        <source>Community</source>
        <translation>xx:Community</translation>
    </message>
    <message>
        <source>Calibrate Camera Lens with Tag Tracking</source>
        <translation>xx:Calibrate Camera Lens with Tag Tracking</translation>
    </message>
    <message>
        <source>Connect to WIFI</source>
        <translation>xx:Connect to WIFI</translation>
    </message>
    <message>
        <source>Maintenance Guides</source>
        <translation>xx:Maintenance Guides</translation>
    </message>
    <message>
        <source>Show Firmware Installed </source>
        <translation>xx:Show Firmware Installed </translation>
    </message>
    <message>
        <source>Veskan Labs Website</source>
        <translation>xx:Veskan Labs Website</translation>
    </message>
    <message>
        <source>Device Information</source>
        <translation>xx:Device Information</translation>
    </message>
    <message>
        <source>Profile Manager</source>
        <translation>xx:Profile Manager</translation>
    </message>
    <message>
        <source>About Kerfora</source>
        <translation>xx:About Kerfora</translation>
    </message>
    <message>
        <source>End User License Agreement</source>
        <translation>xx:End User License Agreement</translation>
    </message>
    <message>
        <source>Contact QuarnLaser Support</source>
        <translation>xx:Contact QuarnLaser Support</translation>
    </message>
    <message>
        <source>Contact Fennora Laser Support</source>
        <translation>xx:Contact Fennora Laser Support</translation>
    </message>
    <message>
        <source>Kerfora Support Forum</source>
        <translation>xx:Kerfora Support Forum</translation>
    </message>
    <message>
        <source>Quick &amp;Help and Notes</source>
        <translation>xx:Quick &amp;Help and Notes</translation>
    </message>
    <message>
        <source>Online &amp;Documentation</source>
        <translation>xx:Online &amp;Documentation</translation>
    </message>
    <message>
        <source>PDF Documentation Link</source>
        <translation>xx:PDF Documentation Link</translation>
    </message>
    <message>
        <source>Visit the Veskan Labs Help Center</source>
        <translation>xx:Visit the Veskan Labs Help Center</translation>
    </message>
    <message>
        <source>Visit the Veskan Labs Community</source>
        <translation>xx:Visit the Veskan Labs Community</translation>
    </message>
    <message>
        <source>Online Video Tutorials</source>
        <translation>xx:Online Video Tutorials</translation>
    </message>
    <message>
        <source>CorelDraw macro setup help</source>
        <translation>xx:CorelDraw macro setup help</translation>
    </message>
    <message>
        <source>Generate Support Data</source>
        <translation>xx:Generate Support Data</translation>
    </message>
    <message>
        <source>Camera Selection Help</source>
        <translation>xx:Camera Selection Help</translation>
    </message>
    <message>
        <source>Check for &amp;Updates</source>
        <translation>xx:Check for &amp;Updates</translation>
    </message>
    <message>
        <source>Enable Debug Log</source>
        <translation>xx:Enable Debug Log</translation>
    </message>
    <message>
        <source>Debug Drawing</source>
        <translation>xx:Debug Drawing</translation>
    </message>
    <message>
        <source>Debug Bezier Points</source>
        <translation>xx:Debug Bezier Points</translation>
    </message>
    <message>
        <source>Debug Bounding Box</source>
        <translation>xx:Debug Bounding Box</translation>
    </message>
    <message>
        <source>Debug Closing Prim</source>
        <translation>xx:Debug Closing Prim</translation>
    </message>
    <message>
        <source>Convert to Cut (Debug)</source>
        <translation>xx:Convert to Cut (Debug)</translation>
    </message>
    <message>
        <source>Test QNumEntry</source>
        <translation>xx:Test QNumEntry</translation>
    </message>
    <message>
        <source>Inspect Project Shapes</source>
        <translation>xx:Inspect Project Shapes</translation>
    </message>
    <message>
        <source>Lens Correction Test</source>
        <translation>xx:Lens Correction Test</translation>
    </message>
    <message>
        <source>Pan / Drag View</source>
        <translation>xx:Pan / Drag View</translation>
    </message>
    <message>
        <source>Capture Camera Image</source>
        <translation>xx:Capture Camera Image</translation>
    </message>
    <message>
        <source>Align Vertically</source>
        <translation>xx:Align Vertically</translation>
    </message>
    <message>
        <source>Align Horizontally</source>
        <translation>xx:Align Horizontally</translation>
    </message>
    <message>
        <source>actionDistribute_Vertically</source>
        <translation>xx:actionDistribute_Vertically</translation>
    </message>
    <message>
        <source>actionDistribute_Horizontally</source>
        <translation>xx:actionDistribute_Horizontally</translation>
    </message>
    <message>
        <source>Make Same Width</source>
        <translation>xx:Make Same Width</translation>
    </message>
    <message>
        <source>Make Same Height</source>
        <translation>xx:Make Same Height</translation>
    </message>
    <message>
        <source>Move Selection</source>
        <translation>xx:Move Selection</translation>
    </message>
    <message>
        <source>C00</source>
        <translation>xx:C00</translation>
    </message>
    <message>
        <source>C01</source>
        <translation>xx:C01</translation>
    </message>
    <message>
        <source>C02</source>
        <translation>xx:C02</translation>
    </message>
    <message>
        <source>C03</source>
        <translation>xx:C03</translation>
    </message>
    <message>
        <source>C04</source>
        <translation>xx:C04</translation>
    </message>
    <message>
        <source>C05</source>
        <translation>xx:C05</translation>
    </message>
    <message>
        <source>C06</source>
        <translation>xx:C06</translation>
    </message>
    <message>
        <source>C07</source>
        <translation>xx:C07</translation>
    </message>
    <message>
        <source>C08</source>
        <translation>xx:C08</translation>
    </message>
    <message>
        <source>C09</source>
        <translation>xx:C09</translation>
    </message>
    <message>
        <source>C10</source>
        <translation>xx:C10</translation>
    </message>
    <message>
        <source>C11</source>
        <translation>xx:C11</translation>
    </message>
    <message>
        <source>C12</source>
        <translation>xx:C12</translation>
    </message>
    <message>
        <source>C13</source>
        <translation>xx:C13</translation>
    </message>
    <message>
        <source>C14</source>
        <translation>xx:C14</translation>
    </message>
    <message>
        <source>C15</source>
        <translation>xx:C15</translation>
    </message>
    <message>
        <source>C16</source>
        <translation>xx:C16</translation>
    </message>
    <message>
        <source>C17</source>
        <translation>xx:C17</translation>
    </message>
    <message>
        <source>C18</source>
        <translation>xx:C18</translation>
    </message>
    <message>
        <source>C19</source>
        <translation>xx:C19</translation>
    </message>
    <message>
        <source>C20</source>
        <translation>xx:C20</translation>
    </message>
    <message>
        <source>C21</source>
        <translation>xx:C21</translation>
    </message>
    <message>
        <source>C22</source>
        <translation>xx:C22</translation>
    </message>
    <message>
        <source>C23</source>
        <translation>xx:C23</translation>
    </message>
    <message>
        <source>C24</source>
        <translation>xx:C24</translation>
    </message>
    <message>
        <source>C25</source>
        <translation>xx:C25</translation>
    </message>
    <message>
        <source>C26</source>
        <translation>xx:C26</translation>
    </message>
    <message>
        <source>C27</source>
        <translation>xx:C27</translation>
    </message>
    <message>
        <source>C28</source>
        <translation>xx:C28</translation>
    </message>
    <message>
        <source>C29</source>
        <translation>xx:C29</translation>
    </message>
    <message>
        <source>T1</source>
        <translation>xx:T1</translation>
    </message>
    <message>
        <source>T2</source>
        <translation>xx:T2</translation>
    </message>
    <message>
        <source>Lock Aspect</source>
        <translation>xx:Lock Aspect</translation>
    </message>
    <message>
        <source>Start Points</source>
        <translation>xx:Start Points</translation>
    </message>
    <message>
        <source>Round Corners</source>
        <translation>xx:Round Corners</translation>
    </message>
    <message>
        <source>Print and Cut</source>
        <translation>xx:Print and Cut</translation>
    </message>
    <message>
        <source>Test Fire Glowmark</source>
        <translation>xx:Test Fire Glowmark</translation>
    </message>
    <message>
        <source>Edit Text Shape</source>
        <translation>xx:Edit Text Shape</translation>
    </message>
    <message>
        <source>Remove Mask from Image</source>
        <translation>xx:Remove Mask from Image</translation>
    </message>
    <message>
        <source>Flatten Image Mask</source>
        <translation>xx:Flatten Image Mask</translation>
    </message>
    <message>
        <source>Edit Array</source>
        <translation>xx:Edit Array</translation>
    </message>
    <message>
        <source>Add to Array</source>
        <translation>xx:Add to Array</translation>
    </message>
    <message>
        <source>Remove from Array</source>
        <translation>xx:Remove from Array</translation>
    </message>
    <message>
        <source>Duplicate Array</source>
        <translation>xx:Duplicate Array</translation>
    </message>
    <message>
        <source>Flatten Array</source>
        <translation>xx:Flatten Array</translation>
    </message>
    <message>
        <source>Exit Array</source>
        <translation>xx:Exit Array</translation>
    </message>
    <message>
        <source>Enable All Layers</source>
        <translation>xx:Enable All Layers</translation>
    </message>
    <message>
        <source>Disable all layers</source>
        <translation>xx:Disable all layers</translation>
    </message>
    <message>
        <source>Invert enabled layers</source>
        <translation>xx:Invert enabled layers</translation>
    </message>
    <message>
        <source>Show all layers</source>
        <translation>xx:Show all layers</translation>
    </message>
    <message>
        <source>Hide all layers</source>
        <translation>xx:Hide all layers</translation>
    </message>
    <message>
        <source>Invert visible layers</source>
        <translation>xx:Invert visible layers</translation>
    </message>
    <message>
        <source>Show Properties</source>
        <translation>xx:Show Properties</translation>
    </message>
    <message>
        <source>Edit Bar Code</source>
        <translation>xx:Edit Bar Code</translation>
    </message>
    <message>
        <source>Alignment Tools</source>
        <translation>xx:Alignment Tools</translation>
    </message>
    <message>
        <source>Enable All Air Assist</source>
        <translation>xx:Enable All Air Assist</translation>
    </message>
    <message>
        <source>Disable all air assist</source>
        <translation>xx:Disable all air assist</translation>
    </message>
    <message>
        <source>Invert all air assist</source>
        <translation>xx:Invert all air assist</translation>
    </message>
    <message>
        <source>Sort Cuts Last</source>
        <translation>xx:Sort Cuts Last</translation>
    </message>
    <message>
        <source>Convert to Text</source>
        <translation>xx:Convert to Text</translation>
    </message>
    <message>
        <source>Start Laser</source>
        <translation>xx:Start Laser</translation>
    </message>
    <message>
        <source>Send to Laser</source>
        <translation>xx:Send to Laser</translation>
    </message>
    <message>
        <source>Pause Laser</source>
        <translation>xx:Pause Laser</translation>
    </message>
    <message>
        <source>Stop Laser</source>
        <translation>xx:Stop Laser</translation>
    </message>
    <message>
        <source>Home Laser</source>
        <translation>xx:Home Laser</translation>
    </message>
    <message>
        <source>Go to User Origin</source>
        <translation>xx:Go to User Origin</translation>
    </message>
    <message>
        <source>Frame Laser</source>
        <translation>xx:Frame Laser</translation>
    </message>
    <message>
        <source>Rubber-Band Frame Laser</source>
        <translation>xx:Rubber-Band Frame Laser</translation>
    </message>
    <message>
        <source>Move Selected Layer Up</source>
        <translation>xx:Move Selected Layer Up</translation>
    </message>
    <message>
        <source>Move Selected Layer Down</source>
        <translation>xx:Move Selected Layer Down</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>xx:&amp;File</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>xx:Preferences</translation>
    </message>
    <message>
        <source>Bundles</source>
        <translation>xx:Bundles</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>xx:&amp;Edit</translation>
    </message>
    <message>
        <source>Image options</source>
        <translation>xx:Image options</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>xx:Tools</translation>
    </message>
    <message>
        <source>Draw Shape</source>
        <translation>xx:Draw Shape</translation>
    </message>
    <message>
        <source>&amp;Arrange</source>
        <translation>xx:&amp;Arrange</translation>
    </message>
    <message>
        <source>Align</source>
        <translation>xx:Align</translation>
    </message>
    <message>
        <source>Distribute</source>
        <translation>xx:Distribute</translation>
    </message>
    <message>
        <source>Dock</source>
        <translation>xx:Dock</translation>
    </message>
    <message>
        <source>Move Selected Objects</source>
        <translation>xx:Move Selected Objects</translation>
    </message>
    <message>
        <source>Move Laser to Selection</source>
        <translation>xx:Move Laser to Selection</translation>
    </message>
    <message>
        <source>Laser Tools</source>
        <translation>xx:Laser Tools</translation>
    </message>
    <message>
        <source>Calibrate Galvo Lens</source>
        <translation>xx:Calibrate Galvo Lens</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>xx:&amp;Window</translation>
    </message>
    <message>
        <source>Glowmark</source>
        <translation>xx:Glowmark</translation>
    </message>
    <message>
        <source>Glowmark Setup</source>
        <translation>xx:Glowmark Setup</translation>
    </message>
    <message>
        <source>Maintenance</source>
        <translation>xx:Maintenance</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>xx:Update</translation>
    </message>
    <message>
        <source>Glowmark Pro</source>
        <translation>xx:Glowmark Pro</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>xx:Setup</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>xx:Language</translation>
    </message>
    <message>
        <source>Kelvo</source>
        <translation>xx:Kelvo</translation>
    </message>
    <message>
        <source>Profiles</source>
        <translation>xx:Profiles</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>xx:&amp;Help</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+F9</translation>
    </message>
</context>
</TS>
