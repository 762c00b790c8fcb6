// Feeds a window's key presses to a scanner detector and suppresses those it claims, so a scan
// lands where its owner wants whichever element has the focus.
import type { ScannerDetector } from './scannerDetector';

// Listens in the capture phase, before the focused element acts on the key; a claimed key press
// neither types nor reaches the page's own key handlers (a scanned "-" must not step a quantity).
// `accept` leaves out key presses the owner handles itself (a focused search box, an open
// dialog). Answers the function that stops listening.
export function listenForScans(
  target: Window,
  detector: ScannerDetector,
  accept: (event: KeyboardEvent) => boolean = () => true,
): () => void {
  const onKeyDown = (event: KeyboardEvent) => {
    if (!accept(event)) return;
    // The event's own timestamp keeps the real spacing of the key presses even when a busy
    // page delivers them late and bunched together.
    if (detector.feed(event.key, event.timeStamp)) {
      event.preventDefault();
      event.stopPropagation();
    }
  };
  target.addEventListener('keydown', onKeyDown, true);
  return () => target.removeEventListener('keydown', onKeyDown, true);
}
