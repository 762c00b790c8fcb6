// The command palette's matching: a page stays when its label, normalized as search texts are
// (by the host's rule), contains the normalized typed text; an empty text keeps every page.
export interface PaletteItem<T> {
  value: T;
  normalizedLabel: string;
}

export function matchPalette<T>(items: readonly PaletteItem<T>[], normalizedText: string): T[] {
  return items
    .filter((item) => normalizedText === '' || item.normalizedLabel.includes(normalizedText))
    .map((item) => item.value);
}
