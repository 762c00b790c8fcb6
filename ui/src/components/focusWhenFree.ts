// Gives an element the focus unless a dialog is open: a page that finishes loading must not
// take the focus from the palette or a dialog the user already opened.
export function focusWhenFree(element: HTMLElement | null): void {
  if (!element || document.querySelector('[aria-modal="true"]')) return;
  element.focus();
}
