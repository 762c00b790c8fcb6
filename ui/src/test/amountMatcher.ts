// A text matcher for an amount as shown: its number is a run of its own inside the figure, so
// the figure is matched by its whole text, spaces of any kind read as plain spaces.
export const amount = (text: string) => (_: string, element: Element | null) =>
  element?.classList.contains('amount') === true &&
  element.textContent?.replace(/\s/g, ' ') === text;
