#pragma once
// Two process-wide switches that text layout reads. GUI thread only; whoever sets one clears
// it again when its operation ends.

// While set, texts show their variable text evaluated (serial numbers, CSV fields, dates,
// cut-setting values); otherwise every text shows what was typed. Set around job output,
// framing, G-code saving, the variable-text test, baking and conversion to paths.
extern bool evaluateVariableText;

// While set, layout skips welding (the costliest step): a text is being edited interactively.
extern bool textEditingActive;
