// The custom controls: the owner-drawn button, the framed panel and the ribbon menu.
