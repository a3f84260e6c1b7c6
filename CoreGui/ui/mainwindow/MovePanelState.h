#pragma once
// The move panel's controls as the current device's capabilities leave them: what device
// activation hands the move dock. A plain record; all off is the state without a device.

struct MovePanelState
{
    bool originButtonsVisible = false;   // pbSetOrigin, pbClearOrigin
    bool finishPositionVisible = false;  // pbSetFinishPos
    bool focusZVisible = false;          // pbFocusZ
    bool focusZEnabled = false;
    bool jogZEnabled = false;            // pbJogZPos, pbJogZNeg, sbJogZSpeed
    bool jogAEnabled = false;            // pbJogANeg, pbJogAPos
    bool fireVisible = false;            // pbFire, lblPower, sbFirePower
    float firePower = 0.0f;              // percent, shown in sbFirePower
    bool jogContinuousVisible = false;   // cbJogContinuous
    bool jogContinuousChecked = false;   // and the jog buttons follow it
};
