#pragma once
// What a symbol pane asks of the frame that owns it: the editor view a symbol is placed on,
// which gets the input again once the placing tool is armed.
class CQuillmarView;

class ISymbolPaneHost {
public:
  virtual ~ISymbolPaneHost() = default;

  // The last active editor view (borrowed), or null.
  virtual CQuillmarView *GetLastActiveEditorView() const = 0;
};
